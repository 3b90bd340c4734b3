// Makes the widget that draws a control and wires the user's input back to the
// program thread.
#pragma once

#include <QWidget>

#include "form_window.h"
#include "ui/threaded/control_state.h"
#include "ui/threaded/sides.h"

namespace ui::qt {

// parent is the widget of the control's parent; null for a form. The widget
// reports to program, which must outlive it.
QWidget* CreateWidget(threaded::ControlId id, const threaded::ControlState& state, QWidget* parent,
                      threaded::ProgramSide& program, const FormWindow::ActivatedHook& on_activated);

}  // namespace ui::qt
