// Which widget draws which control. Widgets are made when a control first changes
// or its form is first shown, in the order the controls were constructed, so that
// later siblings lie above earlier ones as in the design.
#pragma once

#include <QPointer>
#include <QWidget>
#include <unordered_map>

#include "form_window.h"
#include "ui/control.h"

namespace ui::qt {

class WidgetTable {
 public:
  explicit WidgetTable(FormWindow::ActivatedHook on_activated);
  ~WidgetTable();
  WidgetTable(const WidgetTable&) = delete;
  WidgetTable& operator=(const WidgetTable&) = delete;

  // Null when the control has no widget (yet).
  QWidget* Find(const Control& control) const;
  Control* ControlOf(const QWidget* widget) const;

  void Changed(Control& control, Property property);
  void Destroyed(Control& control);

 private:
  QWidget& Get(Control& control);
  void MakeTree(Control& control);
  void ApplyToTree(Control& control, Property property);
  void ApplyTabOrder(Form& form);

  FormWindow::ActivatedHook on_activated_;
  std::unordered_map<const Control*, QPointer<QWidget>> widgets_;
  std::unordered_map<const QWidget*, Control*> controls_;
};

}  // namespace ui::qt
