#include "ui/timer.h"

#include "ui/application.h"

namespace ui {

Timer::Timer(Application& app) : app_(app) { app_.GetBackend().TimerChanged(*this); }

Timer::~Timer() { app_.GetBackend().TimerDestroyed(*this); }

void Timer::SetInterval(std::uint32_t interval_ms) {
  if (interval_ms == interval_ms_) return;
  interval_ms_ = interval_ms;
  app_.GetBackend().TimerChanged(*this);
}

void Timer::SetEnabled(bool enabled) {
  // Enabling an enabled timer is no change: its running period goes on.
  if (enabled == enabled_) return;
  enabled_ = enabled;
  app_.GetBackend().TimerChanged(*this);
}

void Timer::Fire() {
  if (OnTimer) OnTimer(*this);
}

}  // namespace ui
