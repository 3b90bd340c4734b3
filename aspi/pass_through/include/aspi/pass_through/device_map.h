// Maps the system's SCSI devices onto ASPI host adapter numbers and target ids.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "aspi/pass_through/listed_device.h"

namespace aspi::pass_through {

struct MappedDevice {
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  ListedDevice device;
};

// Only LUN 0 is mapped, as the program addresses no other. Hosts that have such a
// device become adapters 0, 1, ... in ascending host number; within a host the
// devices become targets 0, 1, ... in ascending (channel, target id). The numbers
// therefore depend only on the system's addresses, never on the order in which
// the system lists the devices, and the same drives get the same numbers on every
// start.
class DeviceMap {
 public:
  static constexpr std::size_t kMaxAdapters = 255;
  static constexpr std::size_t kMaxTargets = 255;

  explicit DeviceMap(std::vector<ListedDevice> devices);

  std::uint8_t AdapterCount() const { return static_cast<std::uint8_t>(adapter_drivers_.size()); }
  // The program scans every adapter with the count the last adapter reported,
  // so every adapter reports the largest count of any.
  std::uint8_t TargetsPerAdapter() const { return targets_per_adapter_; }
  const std::string& AdapterDriver(std::uint8_t adapter) const { return adapter_drivers_.at(adapter); }
  const MappedDevice* Find(std::uint8_t adapter, std::uint8_t target) const;
  std::span<const MappedDevice> Devices() const { return devices_; }

 private:
  std::vector<MappedDevice> devices_;
  std::vector<std::string> adapter_drivers_;
  std::uint8_t targets_per_adapter_ = 0;
};

}  // namespace aspi::pass_through
