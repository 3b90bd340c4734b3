// Which widget draws which control.
#pragma once

#include <QPointer>
#include <QWidget>
#include <unordered_map>

#include "ui/threaded/control_state.h"

namespace ui::qt {

class WidgetTable {
 public:
  WidgetTable() = default;
  ~WidgetTable() { Clear(); }
  WidgetTable(const WidgetTable&) = delete;
  WidgetTable& operator=(const WidgetTable&) = delete;

  // Null when the control has no widget.
  QWidget* Find(threaded::ControlId id) const;
  // 0 for a widget that draws no control.
  threaded::ControlId IdOf(const QWidget* widget) const;

  void Add(threaded::ControlId id, QWidget* widget);
  // Deletes the control's widget (and with it those of children still left).
  void Remove(threaded::ControlId id);
  // Deletes every window left.
  void Clear();

 private:
  std::unordered_map<threaded::ControlId, QPointer<QWidget>> widgets_;
  std::unordered_map<const QWidget*, threaded::ControlId> ids_;
};

}  // namespace ui::qt
