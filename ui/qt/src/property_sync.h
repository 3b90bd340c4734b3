// Brings a control's values to the widget that draws it.
#pragma once

#include <QWidget>

#include "ui/threaded/control_state.h"

namespace ui::qt {

// The widget's own part of a change; nothing happens for properties that do not
// concern the control's kind.
void ApplyProperty(const threaded::ControlState& state, QWidget& widget, Property property);
// Every property, for a widget just made.
void ApplyAll(const threaded::ControlState& state, QWidget& widget);

}  // namespace ui::qt
