/*
 * Probes \\.\CdRom0 through \\.\CdRom63 with query-only handles. It lists each device that reports
 * its SCSI address, keyed by port, path, target and lun.
 */
#include "aspi/spti/cdrom_discovery.h"

#include <string>

#include "aspi/abi.h"
#include "aspi/pass_through/held_drive.h"
#include "aspi/spti/ioctl.h"

namespace aspi::spti {
namespace {

using pass_through::ListedDevice;

std::string DeviceName(unsigned number) { return "CdRom" + std::to_string(number); }

}  // namespace

std::vector<ListedDevice> ListCdRomDevices(DeviceSystem& system, std::ostream& diagnostics) {
  std::vector<ListedDevice> devices;
  for (unsigned number = 0; number < kCdRomNumbers; ++number) {
    const std::string name = DeviceName(number);
    const std::string path = "\\\\.\\" + name;
    // The query handle closes at the end of each pass, before the next number is tried.
    const OpenedHandle opened = system.Open(path, DeviceSystem::Access::kQuery);
    // A number that does not open is skipped without a diagnostic, since removed drives leave
    // gaps.
    if (!opened.handle) continue;
    SCSI_ADDRESS address{};
    address.Length = sizeof(address);
    if (const std::uint32_t error =
            opened.handle->Control(IOCTL_SCSI_GET_ADDRESS, nullptr, 0, &address, sizeof(address));
        error != 0) {
      diagnostics << pass_through::kDiagnosticPrefix << path << " tells no SCSI address (Windows error " << error
                  << ") and is left out\n"
                  << std::flush;
      continue;
    }
    // The port number stands for the host adapter, and the type is fixed because only CD-ROM class
    // devices are probed.
    devices.push_back(ListedDevice{
        .name = name,
        .address = {address.PortNumber, address.PathId, address.TargetId, address.Lun},
        .peripheral_type = DTYPE_CDROM,
        .host_driver = "port " + std::to_string(address.PortNumber),
    });
  }
  return devices;
}

}  // namespace aspi::spti
