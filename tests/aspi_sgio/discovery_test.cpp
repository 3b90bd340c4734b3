// Discovery from a fixture sysfs tree and the mapping onto adapters and targets.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>
#include <vector>

#include "aspi/abi.h"
#include "aspi/pass_through/device_map.h"
#include "aspi/sgio/sysfs_discovery.h"
#include "sysfs_fixture.h"

namespace aspi::sgio {

using pass_through::DeviceMap;
using pass_through::ListedDevice;
using pass_through::ScsiAddress;
namespace {

using ::testing::ElementsAre;
using ::testing::FieldsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAre;

// A disk and a CD-ROM on a virtio host, a CD-ROM on an ATA host, and a second LUN;
// the sg numbers do not follow the kernel's addresses, as on a real machine.
class DiscoveryTest : public ::testing::Test {
 protected:
  // The sg numbers are shuffled against the addresses, host 1 is absent, and sg1 sits on LUN 1 of
  // the same target as sg3.
  DiscoveryTest() {
    sysfs_.AddHost(0, "ata_piix");
    sysfs_.AddHost(2, "virtio_scsi");
    sysfs_.AddDevice("sg3", {2, 0, 3, 0}, DTYPE_CDROM);
    sysfs_.AddDevice("sg0", {2, 0, 0, 0}, 0);
    sysfs_.AddDevice("sg1", {2, 0, 3, 1}, DTYPE_CDROM);
    sysfs_.AddDevice("sg2", {0, 0, 0, 0}, DTYPE_CDROM);
  }

  testing::SysfsFixture sysfs_;
};

// Matches a ListedDevice field by field, in declaration order: name, address, peripheral type,
// host driver.
auto Device(const std::string& name, ScsiAddress address, std::uint8_t type, const std::string& driver) {
  return FieldsAre(name, address, type, driver);
}

TEST_F(DiscoveryTest, ReadsEveryDeviceWithAddressTypeAndHostDriver) {
  // The driver is taken from the host the address names, so sg2 on host 0 gets ata_piix; the LUN 1
  // device is still listed here.
  EXPECT_THAT(ReadScsiGenericDevices(sysfs_.Root()),
              UnorderedElementsAre(Device("sg0", {2, 0, 0, 0}, 0, "virtio_scsi"),
                                   Device("sg1", {2, 0, 3, 1}, 5, "virtio_scsi"),
                                   Device("sg2", {0, 0, 0, 0}, 5, "ata_piix"),
                                   Device("sg3", {2, 0, 3, 0}, 5, "virtio_scsi")));
}

TEST_F(DiscoveryTest, LeavesOutEntriesThatCannotBeRead) {
  // A dangling entry and a device without its type file are both dropped, leaving the four from
  // the constructor.
  sysfs_.AddDanglingEntry("sg4");
  sysfs_.AddDevice("sg5", {3, 0, 0, 0}, 0);
  std::filesystem::remove(sysfs_.Root() / "class" / "scsi_generic" / "sg5" / "device" / "type");

  EXPECT_EQ(ReadScsiGenericDevices(sysfs_.Root()).size(), 4u);
}

TEST(Discovery, FindsNothingWithoutTheScsiGenericClass) {
  // A missing tree yields an empty list rather than an error.
  EXPECT_THAT(ReadScsiGenericDevices("/nonexistent-sysfs"), IsEmpty());
}

// Flattens the map to (adapter, target, name) in the order Devices() gives.
std::vector<std::tuple<int, int, std::string>> Numbering(const DeviceMap& map) {
  std::vector<std::tuple<int, int, std::string>> numbering;
  for (const auto& mapped : map.Devices()) numbering.emplace_back(mapped.adapter, mapped.target, mapped.device.name);
  return numbering;
}

// Hosts 0 and 2 become adapters 0 and 1, with no gap. On host 2, sg0 at target 0 comes before sg3
// at target 3, so they become targets 0 and 1, and sg1 on LUN 1 is not mapped. Find returns null
// past an adapter's targets or past the last adapter.
TEST_F(DiscoveryTest, HostsBecomeAdaptersAndLunZeroDevicesTargetsInAddressOrder) {
  const DeviceMap map(ReadScsiGenericDevices(sysfs_.Root()));

  EXPECT_THAT(Numbering(map), ElementsAre(std::tuple(0, 0, "sg2"), std::tuple(1, 0, "sg0"), std::tuple(1, 1, "sg3")));
  EXPECT_EQ(map.AdapterCount(), 2);
  EXPECT_EQ(map.TargetsPerAdapter(), 2) << "the largest count on any adapter, reported by every adapter";
  EXPECT_EQ(map.AdapterDriver(1), "virtio_scsi");
  ASSERT_NE(map.Find(1, 1), nullptr);
  EXPECT_EQ(map.Find(1, 1)->device.name, "sg3");
  EXPECT_EQ(map.Find(0, 1), nullptr);
  EXPECT_EQ(map.Find(2, 0), nullptr);
}

TEST_F(DiscoveryTest, NumberingDoesNotDependOnTheOrderSysfsListsDevicesIn) {
  std::vector<ListedDevice> devices = ReadScsiGenericDevices(sysfs_.Root());
  // Sorting first matters: next_permutation only walks forward from the current order, so starting
  // sorted visits all 24 orders of the four devices.
  std::sort(devices.begin(), devices.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
  const auto expected = Numbering(DeviceMap(devices));
  while (std::next_permutation(devices.begin(), devices.end(),
                               [](const auto& a, const auto& b) { return a.name < b.name; })) {
    EXPECT_EQ(Numbering(DeviceMap(devices)), expected);
  }
}

// Three hundred targets on one host are cut to kMaxTargets; which ones survive is not checked.
TEST(DeviceMapLimits, MapsAtMostTheTargetsOneAdapterCanReport) {
  std::vector<ListedDevice> devices;
  for (unsigned target = 0; target < 300; ++target) {
    devices.push_back({"sg" + std::to_string(target), {0, 0, target, 0}, DTYPE_CDROM, "many"});
  }
  const DeviceMap map(devices);
  EXPECT_EQ(map.Devices().size(), DeviceMap::kMaxTargets);
  EXPECT_EQ(map.TargetsPerAdapter(), DeviceMap::kMaxTargets);
}

// Zero devices give zero for both counts, not some default.
TEST(DeviceMapLimits, NoDevicesMeansNoAdapters) {
  const DeviceMap map({});
  EXPECT_EQ(map.AdapterCount(), 0);
  EXPECT_EQ(map.TargetsPerAdapter(), 0);
}

}  // namespace
}  // namespace aspi::sgio
