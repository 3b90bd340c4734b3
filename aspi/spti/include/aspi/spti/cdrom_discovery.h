// Lists the CD-ROM class devices Windows knows, by their SCSI addresses.
#pragma once

#include <ostream>
#include <vector>

#include "aspi/pass_through/listed_device.h"
#include "aspi/spti/device_io.h"

namespace aspi::spti {

// Device names CdRom0 up to this one are tried; numbers of removed drives leave gaps.
inline constexpr unsigned kCdRomNumbers = 64;

// Every \\.\CdRomN that opens and tells its address (IOCTL_SCSI_GET_ADDRESS), as a
// CD-ROM class device named "CdRomN" on host "port P"; one that cannot tell its
// address is left out with one line on `diagnostics`.
std::vector<pass_through::ListedDevice> ListCdRomDevices(DeviceSystem& system, std::ostream& diagnostics);

}  // namespace aspi::spti
