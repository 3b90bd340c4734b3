// The two entry points of wnaspi32.dll, over one manager for this machine's
// CD-ROM drives that lives until the library is unloaded (which closes the drives
// it holds and so gives up their exclusive locks).
#include <cstdint>
#include <memory>

#include "aspi/abi.h"
#include "aspi/spti/spti_manager.h"
#include "debug_output.h"

namespace {

aspi::pass_through::Manager& ThisMachine() {
  static aspi::spti::Win32DeviceSystem system;
  static aspi::spti::DebugOutputStream diagnostics;
  static const std::unique_ptr<aspi::pass_through::Manager> manager = aspi::spti::MakeManager(system, diagnostics);
  return *manager;
}

}  // namespace

extern "C" std::uint32_t ASPI_CALL GetASPI32SupportInfo() { return ThisMachine().SupportInfo(); }

extern "C" std::uint32_t ASPI_CALL SendASPI32Command(void* request) { return ThisMachine().Send(request); }
