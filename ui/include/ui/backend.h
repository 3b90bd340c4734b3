// What draws the ui layer: the headless backend for tests, or Qt for real windows.
// The program's logic never knows which one runs. A backend runs every handler of
// the program (clicks, selections, closes, timer ticks, posted work) through
// Application::Dispatch.
#pragma once

#include <functional>

#include "ui/message_box.h"
#include "ui/types.h"

namespace ui {

class Application;
class Control;
class Timer;

class Backend {
 public:
  virtual ~Backend() = default;

  // Dispatches the pending events; when none is pending, waits for the next one
  // (a timer tick, user input, posted work) and dispatches it. Never spins.
  virtual void ProcessMessages(Application& app) = 0;
  // Modal: events keep being dispatched while the box is up.
  virtual MessageAnswer ShowMessageBox(Application& app, const MessageBoxRequest& request) = 0;

  virtual void ControlChanged(Control& control, Property property) = 0;
  virtual void ControlDestroyed(Control& control) = 0;
  virtual void TimerChanged(Timer& timer) = 0;
  virtual void TimerDestroyed(Timer& timer) = 0;

  // Thread-safe: runs work on the program's thread at its next dispatch.
  virtual void Post(std::function<void()> work) = 0;
  // The most recently active window (form or message box) to the front,
  // restored first when minimised.
  virtual void BringToFront(Application& app) = 0;
  // Thread-safe: BringToFront as soon as the backend can. By default at the
  // program's next dispatch; a backend whose windows have a thread of their own
  // does it at once, even while the program's thread is busy.
  virtual void RequestFront(Application& app) {
    Post([this, &app] { BringToFront(app); });
  }
};

}  // namespace ui
