#include "timer_table.h"

#include <QCoreApplication>
#include <algorithm>
#include <climits>

#include "ui/application.h"

namespace ui::qt {

TimerTable::TimerTable() { owner_.setParent(QCoreApplication::instance()); }

QTimer& TimerTable::Get(Timer& timer) {
  if (const auto it = timers_.find(&timer); it != timers_.end()) return *it->second;
  auto* qtimer = new QTimer(&owner_);
  qtimer->setTimerType(Qt::PreciseTimer);
  QObject::connect(qtimer, &QTimer::timeout, qtimer,
                   [&timer] { timer.App().Dispatch([&timer] { timer.Fire(); }); });
  timers_.emplace(&timer, qtimer);
  return *qtimer;
}

void TimerTable::Changed(Timer& timer) {
  QTimer& qtimer = Get(timer);
  qtimer.setObjectName(QString::fromStdString(timer.Name()));
  // An interval of 0 would make a QTimer fire whenever the loop is idle.
  if (timer.Enabled() && timer.Interval() > 0) {
    qtimer.start(static_cast<int>(std::min<std::uint32_t>(timer.Interval(), INT_MAX)));
  } else {
    qtimer.stop();
  }
}

void TimerTable::Destroyed(Timer& timer) {
  const auto it = timers_.find(&timer);
  if (it == timers_.end()) return;
  QTimer* qtimer = it->second;
  timers_.erase(it);
  qtimer->stop();
  qtimer->disconnect();
  // The timer may be going away inside its own tick; Qt deletes the QTimer later.
  qtimer->deleteLater();
}

}  // namespace ui::qt
