/*
 * Keeps one QTimer for each program timer id, made on the first Set and reused afterwards; each
 * tick reports the id and the generation from the latest Set back to the program side.
 */
#include "timer_table.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

namespace ui::qt {

void TimerTable::Set(const threaded::TimerSet& set, threaded::ProgramSide& program) {
  QTimer*& timer = timers_[set.id];
  if (timer == nullptr) {
    timer = new QTimer(QCoreApplication::instance());
    timer->setTimerType(Qt::PreciseTimer);
  }
  timer->setObjectName(QString::fromStdString(set.name));
  // Drops the earlier connection, so a reused timer reports only the newest generation, and once
  // per tick.
  QObject::disconnect(timer, &QTimer::timeout, nullptr, nullptr);
  QObject::connect(timer, &QTimer::timeout, timer,
                   [&program, id = set.id, generation = set.generation] { program.Ticked(id, generation); });
  // An interval of 0 would make a QTimer fire whenever the loop is idle.
  if (set.enabled && set.interval_ms > 0) {
    // Intervals above INT_MAX are cut to INT_MAX, since QTimer takes an int.
    timer->start(static_cast<int>(std::min<std::uint32_t>(set.interval_ms, INT_MAX)));
  } else {
    timer->stop();
  }
}

void TimerTable::Remove(threaded::TimerId id) {
  const auto found = timers_.find(id);
  if (found == timers_.end()) return;
  delete found->second;
  timers_.erase(found);
}

void TimerTable::Clear() {
  for (auto& [id, timer] : timers_) delete timer;
  timers_.clear();
}

}  // namespace ui::qt
