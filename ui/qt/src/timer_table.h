// A QTimer for each Timer of the program.
#pragma once

#include <QObject>
#include <QTimer>
#include <unordered_map>

#include "ui/timer.h"

namespace ui::qt {

class TimerTable {
 public:
  TimerTable();
  TimerTable(const TimerTable&) = delete;
  TimerTable& operator=(const TimerTable&) = delete;

  // Starts a new period when the timer is enabled (the program reports no change
  // for enabling an enabled timer, so its period keeps running), stops it otherwise.
  void Changed(Timer& timer);
  void Destroyed(Timer& timer);

 private:
  QTimer& Get(Timer& timer);

  QObject owner_;  // parent of the QTimers, under the application object
  std::unordered_map<const Timer*, QTimer*> timers_;
};

}  // namespace ui::qt
