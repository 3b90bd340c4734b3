// While an update writes, the machine must not go to sleep, and a shutdown waits
// with the reason on the screen.
#include "os/windows_api.h"

#include <string_view>
#include <utility>

#include "os/win32_system.h"

namespace os {
namespace {

// The hold on sleep belongs to the thread that set it and ends when that thread
// clears it (or ends).
class ExecutionStateHold : public ShutdownInhibitor {
 public:
  explicit ExecutionStateHold(std::unique_ptr<ShutdownInhibitor> shutdown_block)
      : shutdown_block_(std::move(shutdown_block)) {}
  ~ExecutionStateHold() override { SetThreadExecutionState(ES_CONTINUOUS); }
  ExecutionStateHold(const ExecutionStateHold&) = delete;
  ExecutionStateHold& operator=(const ExecutionStateHold&) = delete;

 private:
  std::unique_ptr<ShutdownInhibitor> shutdown_block_;
};

}  // namespace

std::unique_ptr<ShutdownInhibitor> Win32System::InhibitShutdown(std::string_view why) {
  if (SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED) == 0) return nullptr;
  return std::make_unique<ExecutionStateHold>(shutdown_blocker_ ? shutdown_blocker_(why) : nullptr);
}

void Win32System::SetShutdownBlocker(ShutdownBlocker blocker) { shutdown_blocker_ = std::move(blocker); }

}  // namespace os
