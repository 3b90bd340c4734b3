// A backend that draws nothing: a virtual clock, scripted user events and
// message-box answers, and a record of what the program showed. For unit tests
// and for the scenario runner.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "ui/activation_order.h"
#include "ui/backend.h"
#include "ui/headless/message_script.h"
#include "ui/headless/observer.h"
#include "ui/headless/records.h"

namespace ui::headless {

class Schedule;

class HeadlessBackend final : public Backend {
 public:
  // Called when nothing can happen any more: no enabled timer, no scripted event,
  // no posted work.
  using StalledHandler = std::function<void(Application&)>;

  HeadlessBackend();
  ~HeadlessBackend() override;

  // The virtual clock, in milliseconds from 0.
  Milliseconds Now() const;
  // Lets virtual time pass up to when without running anything, as time passes
  // while the program waits without dispatching events (for a drive, say). What
  // fell due runs at the next ProcessMessages; a timer's missed ticks come as one.
  void AdvanceTo(Milliseconds when);

  // The scripted user does something at a moment of virtual time (a moment already
  // past means at once): click with control.UserClick(), pick a line with
  // combo.UserSelect(i), close a window with form.Close(). While a message box
  // is up such events wait until it has been answered.
  void At(Milliseconds when, std::function<void()> event);

  MessageScript& Messages() { return messages_; }
  // Every box shown, in the order shown.
  const std::vector<MessageBoxRecord>& MessageBoxes() const { return message_boxes_; }

  // The default handler asks the application to terminate. A loop that keeps
  // waiting after a stall, with nothing run in between, makes ProcessMessages
  // throw std::runtime_error instead of hanging.
  void SetStalledHandler(StalledHandler handler);
  // Not owned; null for none.
  void SetObserver(Observer* observer) { observer_ = observer; }

  const std::vector<FrontRecord>& FrontRequests() const { return front_requests_; }
  // The most recently shown form that is still up.
  Form* ActiveForm() const;

  void ProcessMessages(Application& app) override;
  // Answered by the script; see MessageScript.
  MessageAnswer ShowMessageBox(Application& app, const MessageBoxRequest& request) override;
  void ControlChanged(Control& control, Property property) override;
  void ControlDestroyed(Control& control) override;
  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  void Post(std::function<void()> work) override;
  // Restores minimised forms and records what came to the front.
  void BringToFront(Application& app) override;

 private:
  bool RunPending(Application& app);
  bool RunPosted();
  // Lets virtual time pass inside a message box.
  void WaitInsideBox(Application& app, Milliseconds duration);
  void Stalled(Application& app);

  std::unique_ptr<Schedule> schedule_;
  MessageScript messages_;
  std::vector<MessageBoxRecord> message_boxes_;
  std::vector<MessageBoxRequest> open_boxes_;
  std::vector<FrontRecord> front_requests_;
  ActivationOrder<Control*> activation_;  // forms only
  StalledHandler stalled_handler_;
  int stalls_in_a_row_ = 0;
  Observer* observer_ = nullptr;

  std::mutex posted_mutex_;
  std::deque<std::function<void()>> posted_;
};

}  // namespace ui::headless
