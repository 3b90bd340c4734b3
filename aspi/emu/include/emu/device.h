// One emulated SCSI device: INQUIRY data, medium state, the restart after
// programming, its faults, and for a ZEB drive the vendor-unique part. This is
// the drive model behind every front end: the ASPI manager (Emulator) and a
// kernel SCSI target in user space hand it the same commands.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "emu/command.h"
#include "emu/config.h"
#include "emu/fault_plan.h"
#include "emu/zeb_firmware.h"

namespace emu {

inline constexpr std::size_t kInquiryLength = 36;

class Device {
 public:
  explicit Device(const DeviceConfig& config);

  std::uint8_t target() const { return target_; }
  std::uint8_t peripheral_type() const { return inquiry_[0]; }
  FaultPlan& faults() { return faults_; }

  // Whether the device knows the command; others fail with ILLEGAL REQUEST.
  bool Supports(CommandKind kind) const;
  Answer Execute(const Command& command);
  // The answer a fault injects when it gives one (sense, then data), else the
  // device's own. The effect comes from faults().Receive for this command.
  Answer Respond(const FaultEffect& effect, const Command& command);

  // Throws std::out_of_range when the device is no ZEB drive.
  const ZebFirmware& zeb() const;

 private:
  Answer Inquiry(std::span<const std::uint8_t> cdb) const;
  Answer MediumCommand();
  void Restart();

  std::uint8_t target_;
  std::array<std::uint8_t, kInquiryLength> inquiry_{};
  bool medium_present_;
  bool no_medium_is_good_;
  std::uint32_t becoming_ready_left_;
  std::uint32_t unit_attention_left_ = 0;
  std::optional<ZebConfig> zeb_config_;
  std::optional<ZebFirmware> zeb_;
  FaultPlan faults_;
};

}  // namespace emu
