// The program thread's half of a window backend whose windows live on a GUI thread
// of their own (ui/qt, ui/win32). The program's logic runs on the program thread
// with the semantics of one thread: its events (clicks, picks, close requests,
// timer ticks, posted work) run only where it dispatches, in ProcessMessages and
// inside modal boxes. Everything the windows need is handed over as values, so
// the GUI thread paints and answers the window system whatever the program thread
// is doing. The window system's half implements WindowThread and feeds the user's
// input back through ProgramSide.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <unordered_map>
#include <vector>

#include "ui/backend.h"
#include "ui/threaded/program_queue.h"
#include "ui/threaded/sides.h"

namespace ui::threaded {

class ThreadedBackend final : public Backend, public ProgramSide {
 public:
  explicit ThreadedBackend(WindowThread& window_thread);
  ThreadedBackend(const ThreadedBackend&) = delete;
  ThreadedBackend& operator=(const ThreadedBackend&) = delete;

  // --- Backend, on the program thread ---
  // Runs the events queued when it is called, one by one; when none is queued,
  // waits for the next one and runs it.
  void ProcessMessages(Application& app) override;
  // Hands the box over and runs queued events one by one until its answer is in.
  MessageAnswer ShowMessageBox(Application& app, const MessageBoxRequest& request) override;
  void ControlChanged(Control& control, Property property) override;
  void ControlDestroyed(Control& control) override;
  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  void Post(std::function<void()> work) override;  // any thread
  void BringToFront(Application& app) override;
  // Any thread: the GUI thread brings the windows forward at once, even while
  // the program thread is busy with a drive.
  void RequestFront(Application& app) override;

  // The program thread is done; the GUI thread learns it after everything else.
  void EndOfProgram();

  // --- ProgramSide, any thread ---
  std::vector<WindowCommand> TakeCommands() override;
  void Clicked(ControlId control) override;
  void Selected(ControlId combo, int index) override;
  void LinesEdited(ControlId memo, std::vector<std::string> lines) override;
  void CloseRequested(ControlId form) override;
  void FocusMoved(ControlId control) override;
  void MinimizedChanged(ControlId form, bool minimized) override;
  void Ticked(TimerId timer, std::uint64_t generation) override;
  void Answered(BoxId box, MessageAnswer answer) override;

 private:
  struct TimerEntry {
    TimerId id = 0;
    std::uint64_t generation = 0;
  };
  // The user's input now being handled, and whether it changed what it concerns.
  struct UsersOwn {
    ControlId id = 0;
    Property property = Property::Bounds;
    bool reported = false;
  };

  void HandOver(WindowCommand command);
  ControlId Introduce(Control& control);
  void IntroduceTree(Control& control);
  void ResendFonts(const Control& control);
  Control* FindControl(ControlId id) const;

  // Queues input for control id. It runs through Application::Dispatch when the
  // program thread dispatches it, unless the control is gone by then. A change of
  // `property` that it causes is the user's own; when it causes none (the
  // program refused the input), the program's value goes back to the window.
  void QueueInput(ControlId id, std::optional<Property> property, std::function<void(Control&)> input);
  void RunInput(ControlId id, std::optional<Property> property, const std::function<void(Control&)>& input);
  void Run(Application& app, ProgramQueue::Event& event);
  void Fire(Application& app, const ProgramQueue::Tick& tick);

  WindowThread& window_thread_;
  ProgramQueue queue_;

  std::mutex commands_mutex_;
  std::vector<WindowCommand> commands_;

  // Program thread only.
  Application* app_ = nullptr;  // the one dispatching, for the user's input
  std::unordered_map<const Control*, ControlId> control_ids_;
  std::unordered_map<ControlId, Control*> controls_;
  ControlId last_control_ = 0;
  std::unordered_map<const Timer*, TimerEntry> timer_entries_;
  std::unordered_map<TimerId, Timer*> timers_;
  TimerId last_timer_ = 0;
  BoxId last_box_ = 0;
  std::unordered_map<BoxId, MessageAnswer> answers_;
  std::optional<UsersOwn> users_own_;
};

}  // namespace ui::threaded
