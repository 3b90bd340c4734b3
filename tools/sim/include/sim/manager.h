// The ASPI manager a scenario's program loads, and what a run writes about it.
// ondrel-sim runs with the emulated manager; a run may bring another one, such as
// the manager of the machine's real drives.
#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "aspi/abi.h"
#include "sim/scenario_runner.h"

namespace emu {
class ClockedCompletions;
}

namespace sim {

class Manager {
 public:
  virtual ~Manager() = default;

  // The two entry points the program finds in the manager's library file.
  virtual aspi::GetSupportInfoFn GetSupportInfo() = 0;
  virtual aspi::SendCommandFn SendCommand() = 0;

  // A run keeps drive time on its virtual clock, which now reads: a manager whose
  // drives complete late gives where those completions wait, to be run as that
  // clock moves; null when its drives complete in real time.
  virtual emu::ClockedCompletions* KeepTimeWith(std::function<std::chrono::milliseconds()> /*now*/) {
    return nullptr;
  }

  // The members of a "command" line for each command the manager received since
  // the last call; none when the manager keeps no record of them.
  virtual std::vector<Event> TakeCommands() { return {}; }
  // The members of a "flash" line for each drive whose flash the manager can read
  // after the run.
  virtual std::vector<Event> Flashes() const { return {}; }
};

}  // namespace sim
