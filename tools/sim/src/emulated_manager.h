// The emulated ASPI manager in a run, with the scenario's drives: it records every
// command it received, keeps the drives' delays on the run's clock, and reads each
// ZEB drive's flash after the run.
#pragma once

#include <string>
#include <vector>

#include "emu/clocked_completions.h"
#include "emu/config.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "sim/manager.h"

namespace sim {

// One at a time in a process.
class EmulatedManager final : public Manager {
 public:
  // Takes the picture of the flashes before the run.
  explicit EmulatedManager(const emu::Config& config);

  aspi::GetSupportInfoFn GetSupportInfo() override { return emu::InProcessBinding::GetSupportInfo(); }
  aspi::SendCommandFn SendCommand() override { return emu::InProcessBinding::SendCommand(); }
  emu::ClockedCompletions* KeepTimeWith(std::function<std::chrono::milliseconds()> now) override;
  std::vector<Event> TakeCommands() override;
  std::vector<Event> Flashes() const override;

 private:
  struct DriveFlash {
    std::uint8_t adapter;
    std::uint8_t target;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<DriveFlash> ReadFlashes() const;

  const emu::Config config_;
  std::function<std::chrono::milliseconds()> now_ = [] { return std::chrono::milliseconds(0); };
  emu::ClockedCompletions completions_;
  emu::Emulator emulator_;
  emu::InProcessBinding binding_;
  std::vector<DriveFlash> flashes_before_;
};

}  // namespace sim
