// The program's modal message boxes, drawn by QMessageBox.
#pragma once

#include <QMessageBox>
#include <QWidget>
#include <functional>

#include "ui/message_box.h"

namespace ui::qt {

// Shows the box, modal for the whole application, and returns at once: the GUI
// thread goes on painting the other windows and answering the window system.
// answered gets the user's answer once, when the box closes (or goes away with
// its parent); the box then deletes itself. request.title is the title shown.
// parent: the window the box belongs to and is centred on; null for none.
QMessageBox* ShowQtMessageBox(const MessageBoxRequest& request, QWidget* parent,
                              std::function<void(MessageAnswer)> answered);

}  // namespace ui::qt
