// Everything the headless backend is told, for a transcript of a run.
#pragma once

#include "ui/headless/records.h"
#include "ui/types.h"

namespace ui {
class Control;
class Timer;
}  // namespace ui

namespace ui::headless {

class Observer {
 public:
  virtual ~Observer() = default;
  // Also a form shown or hidden (Property::Shown).
  virtual void ControlChanged(Control& /*control*/, Property /*property*/) {}
  virtual void ControlDestroyed(Control& /*control*/) {}
  virtual void TimerChanged(Timer& /*timer*/) {}
  virtual void MessageBoxShown(const MessageBoxRequest& /*request*/) {}
  virtual void MessageBoxAnswered(const MessageBoxRecord& /*record*/) {}
  virtual void BroughtToFront(const FrontRecord& /*record*/) {}
};

}  // namespace ui::headless
