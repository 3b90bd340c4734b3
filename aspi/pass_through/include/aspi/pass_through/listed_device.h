// One SCSI device as the system lists it.
#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace aspi::pass_through {

// The system's address of a SCSI device: host (port), channel (path), target id
// and LUN.
struct ScsiAddress {
  unsigned host = 0;
  unsigned channel = 0;
  unsigned target = 0;
  unsigned lun = 0;

  auto operator<=>(const ScsiAddress&) const = default;
};

struct ListedDevice {
  std::string name;  // node name below the device directory, e.g. "sg1" or "CdRom0"
  ScsiAddress address;
  std::uint8_t peripheral_type = 0;
  std::string host_driver;  // what names the host adapter, e.g. "ata_piix"
};

}  // namespace aspi::pass_through
