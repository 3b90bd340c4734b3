// What the headless backend is told by a script and what it keeps of a run.
#pragma once

#include <cstdint>
#include <optional>

#include "ui/message_box.h"

namespace ui {
class Form;
}

namespace ui::headless {

// Virtual time since the backend was made.
using Milliseconds = std::int64_t;

// How the scripted user answers a message box.
struct ScriptedAnswer {
  MessageAnswer answer = MessageAnswer::Ok;
  // Virtual time the user takes before answering; timers and posted work run
  // inside the box meanwhile.
  Milliseconds after = 0;
};

struct MessageBoxRecord {
  MessageBoxRequest request;
  MessageAnswer answer = MessageAnswer::Ok;
  Milliseconds shown_at = 0;
  Milliseconds answered_at = 0;
  // A question that the script had no answer for; it was answered No.
  bool unanswered = false;
};

// A request to bring the program forward, and what came to the front.
struct FrontRecord {
  Milliseconds at = 0;
  // The box that was up, if one was; otherwise the form, null when no form was up.
  std::optional<MessageBoxRequest> message_box;
  const Form* form = nullptr;
};

}  // namespace ui::headless
