/*
 * The program thread's half of a backend. Program changes become WindowCommands in commands_,
 * which the GUI thread takes after a Wake. GUI input becomes events in queue_, which run only
 * inside ProcessMessages or while ShowMessageBox waits. Controls and timers get ids the first time
 * they are mentioned. Maps in both directions let a later event find its object or learn that it
 * is gone. users_own_ marks the input being run, so the change it causes is flagged as the user's
 * own. An input that changes nothing sends the program's value back.
 */
#include "ui/threaded/threaded_backend.h"

#include <utility>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/timer.h"

namespace ui::threaded {
namespace {

// The usual overload set for std::visit: it inherits one lambda per event alternative.
template <class... Handlers>
struct Overloaded : Handlers... {
  using Handlers::operator()...;
};

}  // namespace

ThreadedBackend::ThreadedBackend(WindowThread& window_thread) : window_thread_(window_thread) {}

// --- Commands to the GUI thread ---

void ThreadedBackend::HandOver(WindowCommand command) {
  bool was_empty = false;
  {
    const std::lock_guard lock(commands_mutex_);
    was_empty = commands_.empty();
    commands_.push_back(std::move(command));
  }
  // A queue that held commands already has a wake on its way.
  if (was_empty) window_thread_.Wake();
}

std::vector<WindowCommand> ThreadedBackend::TakeCommands() {
  std::vector<WindowCommand> taken;
  const std::lock_guard lock(commands_mutex_);
  // Swapping leaves commands_ empty, so the next HandOver wakes the GUI thread again.
  taken.swap(commands_);
  return taken;
}

ControlId ThreadedBackend::Introduce(Control& control) {
  // An unknown control first introduces its parent and each earlier sibling, recursively. This way
  // its ControlIntroduced always follows theirs. Ids count up from 1, so 0 never names a control.
  if (const auto known = control_ids_.find(&control); known != control_ids_.end()) return known->second;
  ControlId parent_id = 0;
  if (Control* parent = control.Parent()) {
    parent_id = Introduce(*parent);
    for (Control* sibling : parent->Children()) {
      if (sibling == &control) break;
      Introduce(*sibling);
    }
  }
  const ControlId id = ++last_control_;
  control_ids_.emplace(&control, id);
  controls_.emplace(id, &control);
  HandOver(ControlIntroduced{id, parent_id, StateOf(control)});
  return id;
}

void ThreadedBackend::IntroduceTree(Control& control) {
  Introduce(control);
  // Introduce does nothing for known controls. This depth-first walk gives every descendant an id,
  // with parents before children.
  for (Control* child : control.Children()) IntroduceTree(*child);
}

// Children without a font of their own follow their parent's.
void ThreadedBackend::ResendFonts(const Control& control) {
  // Walks all descendants, not only direct children, and resends only those already introduced.
  // The others carry the current font once they are introduced.
  for (Control* child : control.Children()) {
    if (const auto known = control_ids_.find(child); known != control_ids_.end()) {
      HandOver(threaded::ControlChanged{known->second, Property::Font, StateOf(*child), false});
    }
    ResendFonts(*child);
  }
}

Control* ThreadedBackend::FindControl(ControlId id) const {
  const auto found = controls_.find(id);
  return found == controls_.end() ? nullptr : found->second;
}

void ThreadedBackend::ControlChanged(Control& control, Property property) {
  // A form is shown whole: every control gets its widget in the order of construction.
  if (property == Property::Shown && control.Visible()) IntroduceTree(control);
  const ControlId id = Introduce(control);
  // A change is the user's own only when it concerns the same control and property as the input
  // being run. Marking it reported stops RunInput from sending the program's value back.
  const bool users_own = users_own_ && users_own_->id == id && users_own_->property == property;
  if (users_own) users_own_->reported = true;
  HandOver(threaded::ControlChanged{id, property, StateOf(control), users_own});
  // The children are resent after the control's own change, so the GUI thread sees the parent's
  // new font first.
  if (property == Property::Font) ResendFonts(control);
}

void ThreadedBackend::ControlDestroyed(Control& control) {
  const auto known = control_ids_.find(&control);
  // A control never introduced was never known to the GUI thread, so nothing is sent.
  if (known == control_ids_.end()) return;
  const ControlId id = known->second;
  control_ids_.erase(known);
  controls_.erase(id);
  HandOver(ControlGone{id});
}

void ThreadedBackend::TimerChanged(Timer& timer) {
  // The first change gives the timer an id. Every change raises the generation, for example from 3
  // to 4, so a tick still carrying 3 is dropped in Fire.
  auto [entry, added] = timer_entries_.try_emplace(&timer);
  if (added) {
    entry->second.id = ++last_timer_;
    timers_.emplace(entry->second.id, &timer);
  }
  ++entry->second.generation;
  HandOver(TimerSet{entry->second.id, timer.Name(), timer.Interval(), timer.Enabled(), entry->second.generation});
}

void ThreadedBackend::TimerDestroyed(Timer& timer) {
  const auto known = timer_entries_.find(&timer);
  if (known == timer_entries_.end()) return;
  const TimerId id = known->second.id;
  timer_entries_.erase(known);
  timers_.erase(id);
  HandOver(TimerGone{id});
}

void ThreadedBackend::BringToFront(Application& /*app*/) { HandOver(FrontRequested{}); }

void ThreadedBackend::RequestFront(Application& /*app*/) { HandOver(FrontRequested{}); }

void ThreadedBackend::EndOfProgram() { HandOver(ProgramEnded{}); }

// --- Events on the program thread ---

void ThreadedBackend::Post(std::function<void()> work) { queue_.Push(std::move(work)); }

void ThreadedBackend::Run(Application& app, ProgramQueue::Event& event) {
  // app_ records the dispatching application for RunInput, which the input closures reach through
  // this.
  app_ = &app;
  std::visit(Overloaded{
                 [](ProgramQueue::Work& work) { work(); },
                 [this, &app](const ProgramQueue::Tick& tick) { Fire(app, tick); },
                 [this](const ProgramQueue::Answer& answer) { answers_[answer.box] = answer.answer; },
             },
             event);
}

void ThreadedBackend::ProcessMessages(Application& app) {
  // What handlers cause meanwhile waits for the next call; a box inside a
  // handler may take some of the events counted here.
  const std::size_t queued = queue_.Size();
  ProgramQueue::Event first = queue_.Take();
  Run(app, first);
  // With queued at 0 or 1, only the event taken above runs. Otherwise the loop stops early once
  // the queue is empty.
  for (std::size_t i = 1; i < queued; ++i) {
    std::optional<ProgramQueue::Event> next = queue_.TryTake();
    if (!next) return;
    Run(app, *next);
  }
}

MessageAnswer ThreadedBackend::ShowMessageBox(Application& app, const MessageBoxRequest& request) {
  // Answers are matched by id. If an inner box's loop stores an outer box's answer in answers_,
  // the outer loop finds it there after the inner box returns.
  const BoxId id = ++last_box_;
  MessageBoxRequest shown = request;
  if (!shown.title) shown.title = app.Title();
  HandOver(MessageBoxShown{id, std::move(shown)});
  // Events queued after the answer wait for whoever dispatches next, as they
  // would once a modal box has closed.
  while (!answers_.contains(id)) {
    ProgramQueue::Event event = queue_.Take();
    Run(app, event);
  }
  const MessageAnswer answer = answers_.at(id);
  answers_.erase(id);
  return answer;
}

// A tick from before the timer was last changed, or for one that is stopped or
// gone, is dropped.
void ThreadedBackend::Fire(Application& app, const ProgramQueue::Tick& tick) {
  const auto found = timers_.find(tick.timer);
  if (found == timers_.end()) return;
  Timer* timer = found->second;
  if (timer_entries_.at(timer).generation != tick.generation || !timer->Enabled()) return;
  app.Dispatch([timer] { timer->Fire(); });
}

// --- The user's input, from the GUI thread ---

void ThreadedBackend::QueueInput(ControlId id, std::optional<Property> property,
                                 std::function<void(Control&)> input) {
  // The closure holds the id, not the Control, so a control destroyed before it runs is found
  // missing by FindControl.
  queue_.Push([this, id, property, input = std::move(input)] { RunInput(id, property, input); });
}

void ThreadedBackend::RunInput(ControlId id, std::optional<Property> property,
                               const std::function<void(Control&)>& input) {
  Control* control = FindControl(id);
  if (control == nullptr) return;
  // An input may wait inside its handler, where the next input runs.
  const std::optional<UsersOwn> outer =
      std::exchange(users_own_, property ? std::optional(UsersOwn{id, *property, false}) : std::nullopt);
  app_->Dispatch([control, &input] { input(*control); });
  const std::optional<UsersOwn> done = std::exchange(users_own_, outer);
  // For example, Selected(5, 2) while the program keeps item_index 0 reports no ItemIndex change.
  // The state with index 0 then goes back, so the combo box shows it again.
  if (done && !done->reported) {
    if (Control* still_there = FindControl(id)) {
      HandOver(threaded::ControlChanged{id, done->property, StateOf(*still_there), false});
    }
  }
}

void ThreadedBackend::Clicked(ControlId control) {
  QueueInput(control, std::nullopt, [](Control& clicked) { clicked.UserClick(); });
}

void ThreadedBackend::Selected(ControlId combo, int index) {
  QueueInput(combo, Property::ItemIndex, [index](Control& control) {
    // A control of another kind ignores the pick.
    if (auto* list = dynamic_cast<ComboBox*>(&control)) list->UserSelect(index);
  });
}

void ThreadedBackend::LinesEdited(ControlId memo, std::vector<std::string> lines) {
  QueueInput(memo, Property::Lines, [lines = std::move(lines)](Control& control) {
    if (auto* edited = dynamic_cast<Memo*>(&control)) edited->UserSetLines(lines);
  });
}

// Without a system menu there is no close box; the program alone closes the form.
void ThreadedBackend::CloseRequested(ControlId form) {
  QueueInput(form, std::nullopt, [](Control& control) {
    auto* closed = dynamic_cast<Form*>(&control);
    if (closed != nullptr && (closed->BorderIcons() & biSystemMenu) != 0) closed->Close();
  });
}

void ThreadedBackend::FocusMoved(ControlId control) {
  QueueInput(control, Property::Focus, [](Control& focused) { focused.OwnerForm().SetActiveControl(&focused); });
}

void ThreadedBackend::MinimizedChanged(ControlId form, bool minimized) {
  QueueInput(form, Property::WindowState, [minimized](Control& control) {
    if (auto* changed = dynamic_cast<Form*>(&control)) changed->SetMinimized(minimized);
  });
}

// Ticks are coalesced per timer in the queue; the generation is checked only when the tick runs.
void ThreadedBackend::Ticked(TimerId timer, std::uint64_t generation) { queue_.PushTick(timer, generation); }

void ThreadedBackend::Answered(BoxId box, MessageAnswer answer) { queue_.PushAnswer(box, answer); }

}  // namespace ui::threaded
