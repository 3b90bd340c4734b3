// The ASPI manager for real drives: answers the three requests the program sends.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "aspi/abi.h"
#include "aspi/pass_through/device_map.h"
#include "aspi/pass_through/held_drive.h"
#include "aspi/pass_through/pass_through.h"

namespace aspi::pass_through {

class Manager {
 public:
  // Holds the CD-ROM class devices of `map` through `opener`, at nodes below
  // `dev_root`; the devices of other types are listed but never opened.
  // `manager_id` is what the host adapter inquiry names the manager.
  Manager(std::string_view manager_id, DeviceMap map, const std::filesystem::path& dev_root,
          std::unique_ptr<DeviceOpener> opener, std::ostream& diagnostics);

  // GetASPI32SupportInfo: the adapter count in bits 0..7, SS_COMP in bits 8..15.
  std::uint32_t SupportInfo() const;

  // SendASPI32Command: completes the request before returning, publishes its
  // status in SRB_Status last and returns it too.
  std::uint32_t Send(void* request);

 private:
  template <class Request>
  std::uint32_t Complete(void* raw);

  std::uint8_t Answer(HaInquiry& request) const;
  std::uint8_t Answer(GetDevType& request) const;
  std::uint8_t Answer(ExecScsiCmd& request);
  // SS_COMP with `found` set, or the status that refuses the address.
  std::uint8_t Locate(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun,
                      const MappedDevice*& found) const;

  std::string manager_id_;
  DeviceMap map_;
  std::unique_ptr<DeviceOpener> opener_;
  std::map<std::string, HeldDrive> drives_;  // by node name, CD-ROM class devices only
};

}  // namespace aspi::pass_through
