// The emulated drive model as a kernel SCSI device: each command the target core
// hands over goes to the same emu::Device the emulated ASPI manager uses, with the
// same faults. Keeps a record of the commands for the report at the end.
#pragma once

#include <iosfwd>
#include <vector>

#include <nlohmann/json.hpp>

#include "emu/config.h"
#include "emu/device.h"
#include "target_command.h"

namespace kernel_drive {

// Throws emu::ConfigError unless the configuration holds exactly one device, a ZEB
// drive, whose faults a drive can show: a sense, other data, a delay. Refusing a
// request or changing its ASPI status is the business of a manager, and a command
// that never completes would hold the kernel's command ring for good.
const emu::DeviceConfig& TheDrive(const emu::Config& config);

class KernelDrive {
 public:
  explicit KernelDrive(const emu::DeviceConfig& config);

  TargetResponse Execute(const TargetCommand& command);
  // Marks the point from which the commands are the program's own; the kernel's
  // come before it.
  void Mark();
  // One JSON object a line: each command, the mark, then the flash's digest.
  void Report(std::ostream& out) const;

 private:
  emu::Device device_;
  std::vector<std::uint8_t> flash_before_;
  std::vector<nlohmann::ordered_json> log_;
};

}  // namespace kernel_drive
