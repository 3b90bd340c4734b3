#include "message_box.h"

#include <QMessageBox>

#include "text.h"

namespace ui::qt {
namespace {

QMessageBox::Icon QtIcon(MessageIcon icon) {
  switch (icon) {
    case MessageIcon::Information:
      return QMessageBox::Information;
    case MessageIcon::Error:
      return QMessageBox::Critical;
    case MessageIcon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons QtButtons(MessageButtons buttons) {
  return buttons == MessageButtons::YesNo ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok;
}

// A box closed without a button (Escape, the window's close box) means OK for
// an OK box and No for a question.
MessageAnswer AnswerFor(MessageButtons buttons, int result) {
  if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
  return result == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
}

}  // namespace

MessageAnswer ShowQtMessageBox(const MessageBoxRequest& request, const QString& title, QWidget* parent) {
  QMessageBox box(QtIcon(request.icon), title, ToQt(request.text), QtButtons(request.buttons), parent);
  box.setTextFormat(Qt::PlainText);
  return AnswerFor(request.buttons, box.exec());
}

}  // namespace ui::qt
