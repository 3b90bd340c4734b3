/*
 * Picks the scripted answer for a message box. The responder is asked first, then the head of the
 * queue, then a default is used. An answer counts only if the box has a button for it.
 */
#include "ui/headless/message_script.h"

namespace ui::headless {
namespace {

bool HasButtonFor(MessageButtons buttons, MessageAnswer answer) {
  if (buttons == MessageButtons::Ok) return answer == MessageAnswer::Ok;
  // Any box other than an OK box is taken to offer Yes and No.
  return answer == MessageAnswer::Yes || answer == MessageAnswer::No;
}

}  // namespace

void MessageScript::Queue(ScriptedAnswer answer) { queue_.push_back(answer); }

void MessageScript::SetResponder(Responder responder) { responder_ = std::move(responder); }

MessageScript::Decision MessageScript::Decide(const MessageBoxRequest& request) {
  if (responder_) {
    const std::optional<ScriptedAnswer> answer = responder_(request);
    if (answer && HasButtonFor(request.buttons, answer->answer)) return {*answer};
  }
  // Only the head is checked: a head that does not fit stays queued for a later box.
  if (!queue_.empty() && HasButtonFor(request.buttons, queue_.front().answer)) {
    const ScriptedAnswer answer = queue_.front();
    queue_.pop_front();
    return {answer};
  }
  if (request.buttons == MessageButtons::Ok) return {{MessageAnswer::Ok, 0}};
  return {{MessageAnswer::No, 0}, true};
}

}  // namespace ui::headless
