// The two entry points of the manager library, over one manager for this machine
// that lives until the library is unloaded (which closes the drives it holds).
#include <cstdint>
#include <memory>

#include "aspi/abi.h"
#include "aspi/sgio/manager.h"

namespace {

aspi::sgio::Manager& ThisMachine() {
  static const std::unique_ptr<aspi::sgio::Manager> manager = aspi::sgio::Manager::ForThisMachine();
  return *manager;
}

}  // namespace

extern "C" std::uint32_t GetASPI32SupportInfo() { return ThisMachine().SupportInfo(); }

extern "C" std::uint32_t SendASPI32Command(void* request) { return ThisMachine().Send(request); }
