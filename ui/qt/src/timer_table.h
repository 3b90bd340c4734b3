// A QTimer on the GUI thread for each timer of the program; its ticks go to the
// program thread, which runs them where it dispatches.
#pragma once

#include <QObject>
#include <QTimer>
#include <unordered_map>

#include "ui/threaded/sides.h"

namespace ui::qt {

class TimerTable {
 public:
  TimerTable() = default;
  ~TimerTable() { Clear(); }
  TimerTable(const TimerTable&) = delete;
  TimerTable& operator=(const TimerTable&) = delete;

  // Starts a new period when enabled with an interval, stops the timer otherwise.
  // Its ticks go to program, which must outlive the timer.
  void Set(const threaded::TimerSet& set, threaded::ProgramSide& program);
  void Remove(threaded::TimerId id);
  void Clear();

 private:
  std::unordered_map<threaded::TimerId, QTimer*> timers_;
};

}  // namespace ui::qt
