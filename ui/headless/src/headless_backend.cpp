/*
 * Runs the event loop against a virtual clock. ProcessMessages runs posted work and whatever the
 * Schedule has due through Application::Dispatch. When nothing is due, it jumps the clock to the
 * next due moment instead of waiting. A message box is recorded, answered by the MessageScript,
 * and can let virtual time pass. While any box is open, scripted user events are held back. A
 * stall with nothing left to happen calls the stalled handler, and a second stall in a row throws.
 */
#include "ui/headless/headless_backend.h"

#include <algorithm>
#include <stdexcept>

#include "schedule.h"
#include "ui/application.h"
#include "ui/form.h"

namespace ui::headless {

HeadlessBackend::HeadlessBackend()
    : schedule_(std::make_unique<Schedule>()),
      stalled_handler_([](Application& app) { app.Terminate(); }) {}

HeadlessBackend::~HeadlessBackend() = default;

Milliseconds HeadlessBackend::Now() const { return schedule_->Now(); }

void HeadlessBackend::AdvanceTo(Milliseconds when) { schedule_->AdvanceTo(when); }

void HeadlessBackend::At(Milliseconds when, std::function<void()> event) {
  schedule_->At(when, std::move(event));
}

void HeadlessBackend::SetStalledHandler(StalledHandler handler) {
  stalled_handler_ = std::move(handler);
}

// The queue is swapped out under the lock and run unlocked. Work can therefore Post more, which
// waits for the next call, without blocking other threads.
bool HeadlessBackend::RunPosted() {
  std::deque<std::function<void()>> work;
  {
    const std::lock_guard lock(posted_mutex_);
    work.swap(posted_);
  }
  for (auto& item : work) item();
  return !work.empty();
}

bool HeadlessBackend::RunPending(Application& app) {
  const bool posted = RunPosted();
  // Scripted user events wait while a box is open; ticks and posted work still run.
  const bool scheduled = schedule_->RunDue(
      open_boxes_.empty(), [&app](const std::function<void()>& handler) { app.Dispatch(handler); });
  return posted || scheduled;
}

void HeadlessBackend::ProcessMessages(Application& app) {
  // When nothing was due, the clock jumps to the earliest due moment and that is run, so a wait
  // never spins.
  if (!RunPending(app)) {
    const std::optional<Milliseconds> next = schedule_->Next(open_boxes_.empty());
    if (!next) {
      Stalled(app);
      return;
    }
    schedule_->AdvanceTo(*next);
    RunPending(app);
  }
  // Any pass that found something to run resets the count, so only stalls with nothing run in
  // between throw.
  stalls_in_a_row_ = 0;
}

void HeadlessBackend::Stalled(Application& app) {
  // The first stall calls the handler, which by default terminates. A second stall means the loop
  // waited anyway and would hang forever.
  if (++stalls_in_a_row_ > 1) {
    throw std::runtime_error("The program waits for an event that can never come.");
  }
  stalled_handler_(app);
}

void HeadlessBackend::WaitInsideBox(Application& app, Milliseconds duration) {
  // For example, at 1000 with a duration of 500, this runs what is due and moves the clock to the
  // next tick or to 1500, whichever comes first. It returns at 1500 once nothing is left to run.
  const Milliseconds until = Now() + duration;
  for (;;) {
    if (RunPending(app)) continue;
    if (Now() >= until) return;
    schedule_->AdvanceTo(std::min(schedule_->Next(false).value_or(until), until));
  }
}

MessageAnswer HeadlessBackend::ShowMessageBox(Application& app, const MessageBoxRequest& request) {
  if (observer_ != nullptr) observer_->MessageBoxShown(request);
  // An index is kept rather than a reference: a box shown by a handler run inside WaitInsideBox
  // may reallocate message_boxes_.
  const std::size_t index = message_boxes_.size();
  message_boxes_.push_back({request, MessageAnswer::Ok, Now(), Now(), false});
  // The open box holds back user events and is what BringToFront reports.
  open_boxes_.push_back(request);
  const MessageScript::Decision decision = messages_.Decide(request);
  if (decision.answer.after > 0) WaitInsideBox(app, decision.answer.after);
  // Nested boxes close innermost first, so the back is always this box.
  open_boxes_.pop_back();

  MessageBoxRecord& record = message_boxes_[index];
  record.answer = decision.answer.answer;
  record.answered_at = Now();
  record.unanswered = decision.unanswered;
  if (observer_ != nullptr) observer_->MessageBoxAnswered(record);
  return record.answer;
}

// Only forms are entered in the order: only they report Shown.
Form* HeadlessBackend::ActiveForm() const { return static_cast<Form*>(activation_.Front()); }

void HeadlessBackend::ControlChanged(Control& control, Property property) {
  if (property == Property::Shown) activation_.ShownChanged(&control, control.Visible());
  if (observer_ != nullptr) observer_->ControlChanged(control, property);
}

void HeadlessBackend::ControlDestroyed(Control& control) {
  activation_.Left(&control);
  if (observer_ != nullptr) observer_->ControlDestroyed(control);
}

void HeadlessBackend::TimerChanged(Timer& timer) {
  schedule_->TimerChanged(timer);
  if (observer_ != nullptr) observer_->TimerChanged(timer);
}

void HeadlessBackend::TimerDestroyed(Timer& timer) { schedule_->TimerDestroyed(timer); }

void HeadlessBackend::Post(std::function<void()> work) {
  const std::lock_guard lock(posted_mutex_);
  posted_.push_back(std::move(work));
}

// Every form is restored. The record names the innermost open box, or the active form when no box
// is up.
void HeadlessBackend::BringToFront(Application& app) {
  for (const auto& form : app.Forms()) form->SetMinimized(false);
  FrontRecord record{Now(), std::nullopt, nullptr};
  if (open_boxes_.empty()) {
    record.form = ActiveForm();
  } else {
    record.message_box = open_boxes_.back();
  }
  front_requests_.push_back(record);
  if (observer_ != nullptr) observer_->BroughtToFront(record);
}

}  // namespace ui::headless
