// One SCSI generic (sg) device as the kernel lists it.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace aspi::sgio {

// The kernel's address of a SCSI device: host, channel, target id and LUN.
struct ScsiAddress {
  unsigned host = 0;
  unsigned channel = 0;
  unsigned target = 0;
  unsigned lun = 0;

  auto operator<=>(const ScsiAddress&) const = default;
};

struct ScsiGenericDevice {
  std::string name;  // node name below the device directory, e.g. "sg1"
  ScsiAddress address;
  std::uint8_t peripheral_type = 0;
  std::string host_driver;  // the host adapter's driver, e.g. "ata_piix"
};

}  // namespace aspi::sgio
