// The entry points of the emulated manager library. The emulator is made on the
// first call, from the file named by ONDREL_EMU_CONFIG or the default configuration.
#include <cstdlib>
#include <iostream>

#include "aspi/abi.h"
#include "emu/config_json.h"
#include "emu/emulator.h"

namespace {

emu::Emulator& Instance() {
  static emu::Emulator emulator(emu::ManagerConfig(std::getenv("ONDREL_EMU_CONFIG"), std::cerr));
  return emulator;
}

}  // namespace

extern "C" {

std::uint32_t GetASPI32SupportInfo() { return Instance().GetSupportInfo(); }

std::uint32_t SendASPI32Command(void* request) { return Instance().SendCommand(request); }

// For tests and tools only: the live emulator behind the two entry points, to read
// its log and flash. Caller and library must come from the same build.
emu::Emulator* OndrelEmuInstance() { return &Instance(); }
}
