/*
 * Builds the ASPI view of the listed devices. It keeps only LUN 0 and sorts by address. Each
 * distinct kernel host becomes an adapter numbered from 0, and its targets are numbered from 0 in
 * address order. Find searches that flat list one entry at a time.
 */
#include "aspi/pass_through/device_map.h"

#include <algorithm>

namespace aspi::pass_through {

DeviceMap::DeviceMap(std::vector<ListedDevice> devices) {
  std::erase_if(devices, [](const ListedDevice& d) { return d.address.lun != 0; });
  std::sort(devices.begin(), devices.end(),
            [](const ListedDevice& a, const ListedDevice& b) { return a.address < b.address; });

  std::size_t targets_on_adapter = 0;
  for (auto& device : devices) {
    // The host is compared with the last mapped device, and sorting by address puts each host's
    // devices next to each other.
    const bool new_host = adapter_drivers_.empty() || devices_.back().device.address.host != device.address.host;
    if (new_host) {
      // Reaching kMaxAdapters stops the whole loop, because after sorting every later device
      // belongs to a later host.
      if (adapter_drivers_.size() == kMaxAdapters) break;
      adapter_drivers_.push_back(device.host_driver);
      targets_on_adapter = 0;
    }
    if (targets_on_adapter == kMaxTargets) continue;
    devices_.push_back({static_cast<std::uint8_t>(adapter_drivers_.size() - 1),
                        static_cast<std::uint8_t>(targets_on_adapter), std::move(device)});
    ++targets_on_adapter;
    targets_per_adapter_ = std::max(targets_per_adapter_, static_cast<std::uint8_t>(targets_on_adapter));
  }
}

const MappedDevice* DeviceMap::Find(std::uint8_t adapter, std::uint8_t target) const {
  const auto found = std::find_if(devices_.begin(), devices_.end(), [&](const MappedDevice& d) {
    return d.adapter == adapter && d.target == target;
  });
  return found == devices_.end() ? nullptr : &*found;
}

}  // namespace aspi::pass_through
