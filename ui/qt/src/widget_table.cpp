/*
 * Maps control ids to widgets in both directions; widgets are held as QPointer, so an entry whose
 * widget Qt has already deleted with its parent reads as null.
 */
#include "widget_table.h"

namespace ui::qt {

QWidget* WidgetTable::Find(threaded::ControlId id) const {
  const auto found = widgets_.find(id);
  return found == widgets_.end() ? nullptr : found->second.data();
}

threaded::ControlId WidgetTable::IdOf(const QWidget* widget) const {
  const auto found = ids_.find(widget);
  return found == ids_.end() ? 0 : found->second;
}

void WidgetTable::Add(threaded::ControlId id, QWidget* widget) {
  widgets_[id] = widget;
  ids_[widget] = id;
}

void WidgetTable::Remove(threaded::ControlId id) {
  const auto found = widgets_.find(id);
  if (found == widgets_.end()) return;
  const QPointer<QWidget> widget = found->second;
  widgets_.erase(found);
  // The reverse map is searched by id, because the widget pointer may already be null.
  std::erase_if(ids_, [id](const auto& entry) { return entry.second == id; });
  delete widget.data();  // null when it went with its parent's widget
}

void WidgetTable::Clear() {
  for (auto& [id, widget] : widgets_) {
    // Only top-level widgets are deleted; their children go with them.
    if (widget != nullptr && widget->parentWidget() == nullptr) delete widget.data();
  }
  widgets_.clear();
  ids_.clear();
}

}  // namespace ui::qt
