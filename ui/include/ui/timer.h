// A periodic timer. Enabling an enabled timer keeps its current period running;
// disabling and enabling again, or changing the interval, starts a new period.
// An interval of 0 never ticks.
#pragma once

#include <cstdint>

#include "ui/control.h"

namespace ui {

class Timer : public Component {
 public:
  explicit Timer(Application& app);
  ~Timer() override;

  Application& App() const { return app_; }

  std::uint32_t Interval() const { return interval_ms_; }
  void SetInterval(std::uint32_t interval_ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool enabled);

  NotifyEvent OnTimer;
  // Called by the backend when a period has elapsed.
  void Fire();

 private:
  Application& app_;
  std::uint32_t interval_ms_ = 1000;
  bool enabled_ = true;
};

}  // namespace ui
