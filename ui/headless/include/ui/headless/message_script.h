// The scripted user's answers to message boxes.
#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "ui/headless/records.h"
#include "ui/message_box.h"

namespace ui::headless {

class MessageScript {
 public:
  // Asked first for every box; nullopt (or an answer the box has no button for)
  // leaves the box to the queue.
  using Responder = std::function<std::optional<ScriptedAnswer>(const MessageBoxRequest&)>;

  struct Decision {
    ScriptedAnswer answer;
    bool unanswered = false;
  };

  // A box takes the first queued answer when it has a button for it. So OK boxes
  // pass over queued Yes/No answers (and are acknowledged at once), and a queued
  // OK answer serves to let time pass inside an OK box.
  void Queue(ScriptedAnswer answer);
  void SetResponder(Responder responder);
  std::size_t Queued() const { return queue_.size(); }

  // Without a fitting answer: OK for an OK box; No, marked unanswered, for a question.
  Decision Decide(const MessageBoxRequest& request);

 private:
  Responder responder_;
  std::deque<ScriptedAnswer> queue_;
};

}  // namespace ui::headless
