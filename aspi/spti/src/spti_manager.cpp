/*
 * Builds the SPTI manager. The CD-ROM devices are listed once into a device map, and drives are
 * opened later through an SptiOpener over the same system.
 */
#include "aspi/spti/spti_manager.h"

#include "aspi/spti/cdrom_discovery.h"
#include "aspi/spti/spti_device.h"

namespace aspi::spti {

std::unique_ptr<pass_through::Manager> MakeManager(DeviceSystem& system, std::ostream& diagnostics) {
  pass_through::DeviceMap map(ListCdRomDevices(system, diagnostics));
  return std::make_unique<pass_through::Manager>("ZEB Ondrel SPTI", std::move(map), "\\\\.\\",
                                                 std::make_unique<SptiOpener>(system), diagnostics);
}

}  // namespace aspi::spti
