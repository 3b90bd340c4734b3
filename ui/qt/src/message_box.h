// The program's modal message boxes, drawn by QMessageBox.
#pragma once

#include <QString>
#include <QWidget>

#include "ui/message_box.h"

namespace ui::qt {

// parent: the window the box belongs to and is centred on; null for none.
MessageAnswer ShowQtMessageBox(const MessageBoxRequest& request, const QString& title, QWidget* parent);

}  // namespace ui::qt
