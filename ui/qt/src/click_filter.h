// Clicks on widgets that have no click signal of their own (edits, labels,
// panels): a left-button release inside the widget is a click.
#pragma once

#include <QObject>
#include <functional>

class QWidget;

namespace ui::qt {

void OnClick(QWidget& widget, std::function<void()> clicked);

}  // namespace ui::qt
