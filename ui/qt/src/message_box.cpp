#include "message_box.h"

#include <memory>
#include <utility>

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

QMessageBox* ShowQtMessageBox(const MessageBoxRequest& request, QWidget* parent,
                              std::function<void(MessageAnswer)> answered) {
  auto* box = new QMessageBox(QtIcon(request.icon), ToQt(request.title.value_or(std::string())),
                              ToQt(request.text), QtButtons(request.buttons), parent);
  box->setTextFormat(Qt::PlainText);
  box->setWindowModality(Qt::ApplicationModal);
  // Answered once: by a button, by closing the box, or as closed when it goes away unanswered.
  auto answer_once = std::make_shared<std::function<void(MessageAnswer)>>(std::move(answered));
  const MessageButtons buttons = request.buttons;
  QObject::connect(box, &QDialog::finished, box, [box, answer_once, buttons](int result) {
    std::exchange(*answer_once, nullptr)(AnswerFor(buttons, result));
    box->deleteLater();
  });
  QObject::connect(box, &QObject::destroyed, [answer_once, buttons] {
    if (*answer_once) std::exchange(*answer_once, nullptr)(AnswerFor(buttons, QMessageBox::NoButton));
  });
  box->show();
  return box;
}

}  // namespace ui::qt
