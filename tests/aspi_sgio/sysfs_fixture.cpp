/*
 * Builds the fake sysfs tree and removes it again. The constructor makes a root under the test
 * temp directory with an empty class/scsi_generic. The Add methods write one-line attribute files
 * and link class entries to device directories under devices/hostH/H:C:T:L, and the destructor
 * deletes the whole tree, ignoring errors. A dangling entry links to a directory that is never
 * created.
 */
#include "sysfs_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <random>

namespace aspi::sgio::testing {
namespace {

namespace fs = std::filesystem;

void WriteLine(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text << '\n';
}

std::string AddressText(ScsiAddress a) {
  return std::to_string(a.host) + ':' + std::to_string(a.channel) + ':' + std::to_string(a.target) + ':' +
         std::to_string(a.lun);
}

}  // namespace

SysfsFixture::SysfsFixture()
    : root_(fs::path(::testing::TempDir()) / ("sgio-sysfs-" + std::to_string(std::random_device{}()))) {
  fs::create_directories(root_ / "class" / "scsi_generic");
}

SysfsFixture::~SysfsFixture() {
  std::error_code ignored;
  fs::remove_all(root_, ignored);
}

void SysfsFixture::AddHost(unsigned host, const std::string& driver) {
  WriteLine(root_ / "class" / "scsi_host" / ("host" + std::to_string(host)) / "proc_name", driver);
}

void SysfsFixture::AddDevice(const std::string& name, ScsiAddress address, std::uint8_t type) {
  const fs::path device = root_ / "devices" / ("host" + std::to_string(address.host)) / AddressText(address);
  WriteLine(device / "type", std::to_string(type));
  WriteLine(device / "vendor", "ONDREL");
  const fs::path entry = root_ / "class" / "scsi_generic" / name;
  fs::create_directories(entry);
  // WriteLine has already created the device directory, so this link resolves.
  fs::create_directory_symlink(device, entry / "device");
}

void SysfsFixture::AddDanglingEntry(const std::string& name) {
  const fs::path entry = root_ / "class" / "scsi_generic" / name;
  fs::create_directories(entry);
  fs::create_directory_symlink(root_ / "devices" / "gone" / "9:0:0:0", entry / "device");
}

}  // namespace aspi::sgio::testing
