// The SPTI manager over the devices a DeviceSystem opens.
#pragma once

#include <memory>
#include <ostream>

#include "aspi/pass_through/manager.h"
#include "aspi/spti/device_io.h"

namespace aspi::spti {

// Lists the drives once, and holds each one from its first command on. `system`
// and `diagnostics` outlive the manager.
std::unique_ptr<pass_through::Manager> MakeManager(DeviceSystem& system, std::ostream& diagnostics);

}  // namespace aspi::spti
