// Lists the SCSI generic devices from sysfs.
#pragma once

#include <filesystem>
#include <vector>

#include "aspi/pass_through/listed_device.h"

namespace aspi::sgio {

// Every device below <sysfs_root>/class/scsi_generic whose address and type can
// be read, in no particular order; entries that cannot be read are left out.
std::vector<pass_through::ListedDevice> ReadScsiGenericDevices(const std::filesystem::path& sysfs_root);

}  // namespace aspi::sgio
