// A sysfs tree in a temporary directory, shaped as the kernel lays out SCSI
// generic devices: class/scsi_generic/sgN/device links to the device directory
// named "host:channel:target:lun", which holds type, vendor and model.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "aspi/pass_through/listed_device.h"

namespace aspi::sgio::testing {

using pass_through::ScsiAddress;

class SysfsFixture {
 public:
  SysfsFixture();
  ~SysfsFixture();
  SysfsFixture(const SysfsFixture&) = delete;
  SysfsFixture& operator=(const SysfsFixture&) = delete;

  const std::filesystem::path& Root() const { return root_; }

  void AddHost(unsigned host, const std::string& driver);
  void AddDevice(const std::string& name, ScsiAddress address, std::uint8_t type);
  // A class entry whose device link is missing, as during hot removal.
  void AddDanglingEntry(const std::string& name);

 private:
  std::filesystem::path root_;
};

}  // namespace aspi::sgio::testing
