// Brings a control's properties to the widget that draws it.
#pragma once

#include <QWidget>

#include "ui/control.h"

namespace ui::qt {

// The widget's own part of a change; nothing happens for properties that do not
// concern the control's kind.
void ApplyProperty(Control& control, QWidget& widget, Property property);
// Every property, for a widget just made.
void ApplyAll(Control& control, QWidget& widget);

}  // namespace ui::qt
