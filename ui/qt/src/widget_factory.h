// Makes the widget that draws a control and wires the user's input back to it.
#pragma once

#include <QWidget>

#include "form_window.h"
#include "ui/control.h"

namespace ui::qt {

// parent is the widget of the control's parent; null for a form.
QWidget* CreateWidget(Control& control, QWidget* parent, const FormWindow::ActivatedHook& on_activated);

}  // namespace ui::qt
