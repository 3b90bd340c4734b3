// What a run left behind, for the transcript's last lines: each emulated ZEB
// drive's flash, the files deleted, the ASPI manager's loads and releases, the
// restart and sleep requests.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "emu/config.h"
#include "emu/emulator.h"
#include "os/fake_system.h"
#include "transcript.h"

namespace sim {

class RunSummary {
 public:
  // Takes the picture before the run.
  RunSummary(const emu::Config& config, const emu::Emulator& emulator,
             const os::FakeSystem& system);

  void AddTo(Transcript& transcript) const;

 private:
  struct DriveFlash {
    std::uint8_t adapter;
    std::uint8_t target;
    std::vector<std::uint8_t> bytes;
  };
  std::vector<DriveFlash> Flashes() const;

  const emu::Config& config_;
  const emu::Emulator& emulator_;
  const os::FakeSystem& system_;
  std::vector<DriveFlash> flashes_before_;
  std::set<std::string, std::less<>> files_before_;
};

}  // namespace sim
