// The ASPI entry points the program loads in a run: they hand every request to the
// emulated manager and write each command it received into the transcript.
#pragma once

#include "aspi/abi.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "transcript.h"

namespace sim {

// One at a time in a process.
class CommandTap {
 public:
  CommandTap(emu::Emulator& emulator, Transcript& transcript);
  ~CommandTap();
  CommandTap(const CommandTap&) = delete;
  CommandTap& operator=(const CommandTap&) = delete;

  static aspi::GetSupportInfoFn GetSupportInfo();
  static aspi::SendCommandFn SendCommand();

 private:
  static std::uint32_t Forward(void* request);
  void WriteLog();

  emu::Emulator& emulator_;
  Transcript& transcript_;
  emu::InProcessBinding binding_;
};

}  // namespace sim
