#include "widget_table.h"

#include <algorithm>
#include <vector>

#include "property_sync.h"
#include "ui/form.h"
#include "widget_factory.h"

namespace ui::qt {

WidgetTable::WidgetTable(FormWindow::ActivatedHook on_activated)
    : on_activated_(std::move(on_activated)) {}

WidgetTable::~WidgetTable() {
  // Windows of forms that outlive the backend; their children go with them.
  for (auto& [control, widget] : widgets_) {
    if (widget != nullptr && widget->parentWidget() == nullptr) delete widget.data();
  }
}

QWidget* WidgetTable::Find(const Control& control) const {
  const auto it = widgets_.find(&control);
  return it == widgets_.end() ? nullptr : it->second.data();
}

Control* WidgetTable::ControlOf(const QWidget* widget) const {
  const auto it = controls_.find(widget);
  return it == controls_.end() ? nullptr : it->second;
}

QWidget& WidgetTable::Get(Control& control) {
  if (QWidget* existing = Find(control)) return *existing;
  QWidget* parent = nullptr;
  if (Control* parent_control = control.Parent()) {
    parent = &Get(*parent_control);
    // Siblings constructed earlier get their widgets first, so they lie beneath.
    for (Control* sibling : parent_control->Children()) {
      if (sibling == &control) break;
      Get(*sibling);
    }
  }
  QWidget* widget = CreateWidget(control, parent, on_activated_);
  widget->setObjectName(QString::fromStdString(control.Name()));
  widgets_[&control] = widget;
  controls_[widget] = &control;
  ApplyAll(control, *widget);
  return *widget;
}

void WidgetTable::MakeTree(Control& control) {
  Get(control);
  for (Control* child : control.Children()) MakeTree(*child);
}

void WidgetTable::ApplyToTree(Control& control, Property property) {
  if (QWidget* widget = Find(control)) ApplyProperty(control, *widget, property);
  for (Control* child : control.Children()) ApplyToTree(*child, property);
}

namespace {

// Tabbing goes through a parent's children by TabOrder; a panel's children come
// at the panel's place.
void CollectTabStops(const Control& parent, const WidgetTable& table, std::vector<QWidget*>& chain) {
  std::vector<Control*> children = parent.Children();
  std::ranges::stable_sort(children, {}, &Control::TabOrder);
  for (const Control* child : children) {
    QWidget* widget = table.Find(*child);
    if (!child->Children().empty()) {
      CollectTabStops(*child, table, chain);
    } else if (widget != nullptr && child->TabStop() && (widget->focusPolicy() & Qt::TabFocus) != 0) {
      chain.push_back(widget);
    }
  }
}

}  // namespace

void WidgetTable::ApplyTabOrder(Form& form) {
  std::vector<QWidget*> chain;
  CollectTabStops(form, *this, chain);
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

void WidgetTable::Changed(Control& control, Property property) {
  QWidget& widget = Get(control);
  if (property == Property::Shown && control.Visible()) {
    MakeTree(control);
    ApplyTabOrder(control.OwnerForm());
  }
  if (property == Property::Font) {
    // Children without a font of their own follow their parent's.
    ApplyToTree(control, property);
  } else {
    ApplyProperty(control, widget, property);
  }
  // A control made visible comes above its siblings: a panel shown over another
  // covers it.
  if (property == Property::Visible && control.Visible()) widget.raise();
  if (property == Property::TabOrder || property == Property::TabStop) {
    ApplyTabOrder(control.OwnerForm());
  }
}

void WidgetTable::Destroyed(Control& control) {
  const auto it = widgets_.find(&control);
  if (it == widgets_.end()) return;
  const QPointer<QWidget> widget = it->second;
  widgets_.erase(it);
  std::erase_if(controls_, [&control](const auto& entry) { return entry.second == &control; });
  delete widget.data();  // null when it went with its parent's widget
}

}  // namespace ui::qt
