// The ASPI entry points the program loads in a run: they hand every request to the
// run's manager and write each command it received into the transcript, after
// what the program showed before the command.
#pragma once

#include "aspi/abi.h"
#include "sim/manager.h"
#include "transcript.h"

namespace sim {

// One at a time in a process.
class CommandTap {
 public:
  CommandTap(Manager& manager, Transcript& transcript);
  ~CommandTap();
  CommandTap(const CommandTap&) = delete;
  CommandTap& operator=(const CommandTap&) = delete;

  aspi::GetSupportInfoFn GetSupportInfo() const { return manager_.GetSupportInfo(); }
  static aspi::SendCommandFn SendCommand();

 private:
  static std::uint32_t Forward(void* request);

  Manager& manager_;
  Transcript& transcript_;
};

}  // namespace sim
