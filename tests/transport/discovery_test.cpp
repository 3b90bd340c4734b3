/*
 * Tests InitAspi, AspiLibraryPath and ReleaseAspi against a FakeSystem and a FakeAspiManager
 * installed in it. The fake manager answers the support-info call, adapter inquiries and
 * device-type queries from its adapter_count, adapters and devices fields, and records what was
 * asked. After InitAspi, the tests read DriveTable, DriveCount, MaxTargets and CurrentDrive from
 * the transport. The failure cases are parameterised. The library-path tests vary the fake
 * system's version, system directory and current directory.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "transport/commands.h"
#include "transport/discovery.h"
#include "transport_fixture.h"

namespace transport_test {
namespace {

using transport::DriveEntry;

class DiscoveryTest : public TransportFixture {
 protected:
  // Installs the manager at the fake's default library location before InitAspi, so the load can
  // succeed.
  bool Init() {
    manager.InstallAt(system);
    return transport::InitAspi(transport);
  }
  // Only the first DriveCount entries of DriveTable are meaningful.
  std::vector<std::uint32_t> FoundDrives() const {
    return {transport.DriveTable.begin(), transport.DriveTable.begin() + transport.DriveCount};
  }
};

// The devices map is listed out of order and includes a disk. The table must still come out sorted
// by adapter then target, hold only CD-ROMs and start at drive 0.
TEST_F(DiscoveryTest, ListsCdRomDevicesInAdapterThenTargetOrderAndSkipsOtherTypes) {
  manager.adapter_count = 2;
  manager.adapters = {{0, 8}, {1, 8}};
  manager.devices = {{{1, 0}, aspi::DTYPE_CDROM},
                     {{0, 3}, aspi::DTYPE_CDROM},
                     {{0, 2}, std::uint8_t{0x00}},  // a disk
                     {{0, 1}, aspi::DTYPE_CDROM}};
  ASSERT_TRUE(Init());
  EXPECT_EQ(FoundDrives(), (std::vector{DriveEntry(0, 1), DriveEntry(0, 3), DriveEntry(1, 0)}));
  EXPECT_EQ(transport.CurrentDrive, 0);
  EXPECT_TRUE(manager.scratch_blocks_zeroed);
}

// The manager overwrites the address fields of its query block. The table must hold the
// adapter/target that was asked for, not what came back.
TEST_F(DiscoveryTest, TheTableHoldsTheAddressAskedForWhateverTheManagerWroteIntoTheQuery) {
  manager.adapter_count = 2;
  manager.adapters = {{0, 8}, {1, 8}};
  manager.devices = {{{0, 3}, aspi::DTYPE_CDROM}, {{1, 5}, aspi::DTYPE_CDROM}};
  manager.scribbles_on_address = true;
  ASSERT_TRUE(Init());
  EXPECT_EQ(FoundDrives(), (std::vector{DriveEntry(0, 3), DriveEntry(1, 5)}));
}

// Adapter 0 reports 8 targets, adapter 1 reports 2 and adapter 2 stays silent. MaxTargets comes
// from the highest answering adapter, 1, so it is 2, not the largest count. All three adapters are
// then queried at targets 0 and 1, six queries in all.
TEST_F(DiscoveryTest, AllAdaptersShareTheTargetCountOfTheHighestAnsweringOne) {
  manager.adapter_count = 3;
  manager.adapters = {{0, 8}, {1, 2}};  // adapter 2 does not answer
  manager.devices = {{{0, 1}, aspi::DTYPE_CDROM}, {{0, 5}, aspi::DTYPE_CDROM}};
  ASSERT_TRUE(Init());
  EXPECT_EQ(transport.MaxTargets, 2);
  EXPECT_EQ(FoundDrives(), std::vector{DriveEntry(0, 1)}) << "target 5 lies beyond the shared count";
  EXPECT_EQ(manager.queried_devices,
            (std::vector<AdapterTarget>{{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}}));
}

// A reported count of 0 is replaced by 8, so target 7 is still reached.
TEST_F(DiscoveryTest, AnAdapterReportingNoTargetCountIsScannedWithEight) {
  manager.adapters = {{0, 0}};
  manager.devices = {{{0, 7}, aspi::DTYPE_CDROM}};
  ASSERT_TRUE(Init());
  EXPECT_EQ(transport.MaxTargets, 8);
  EXPECT_EQ(manager.queried_devices.size(), 8u);
  EXPECT_EQ(FoundDrives(), std::vector{DriveEntry(0, 7)});
}

// Adapter 0 does not answer its inquiry, yet its device at target 2 is found.
TEST_F(DiscoveryTest, ASilentAdapterIsStillScannedForDevices) {
  manager.adapter_count = 2;
  manager.adapters = {{1, 4}};
  manager.devices = {{{0, 2}, aspi::DTYPE_CDROM}};
  ASSERT_TRUE(Init());
  EXPECT_EQ(manager.inquired_adapters, (std::vector<std::uint8_t>{0, 1}));
  EXPECT_EQ(FoundDrives(), std::vector{DriveEntry(0, 2)});
}

// Nine CD-ROMs exist but the table holds eight, filled from adapter 0. Adapter 1 is still queried
// at all 8 targets, for 16 queries in total.
TEST_F(DiscoveryTest, DrivesBeyondTheTablesRoomAreLeftOutAndTheScanGoesOn) {
  manager.adapter_count = 2;
  manager.adapters = {{0, 8}, {1, 8}};
  for (std::uint8_t target = 0; target < 8; ++target) manager.devices[{0, target}] = aspi::DTYPE_CDROM;
  manager.devices[{1, 0}] = aspi::DTYPE_CDROM;
  manager.devices[{1, 6}] = aspi::DTYPE_CDROM;
  ASSERT_TRUE(Init());
  EXPECT_EQ(transport.DriveCount, 8);
  EXPECT_EQ(transport.DriveTable.back(), DriveEntry(0, 7));
  EXPECT_EQ(transport.CurrentDrive, 0);
  EXPECT_EQ(manager.queried_devices.size(), 16u);
}

// Finding no CD-ROM still counts as success, but with DriveCount 0 any command is refused.
TEST_F(DiscoveryTest, DevicesWithoutACdRomStartTheTransportWithNoDrive) {
  manager.devices = {{{0, 0}, std::uint8_t{0x00}}};
  EXPECT_TRUE(Init());
  EXPECT_EQ(transport.DriveCount, 0);
  EXPECT_FALSE(transport::TestUnitReady(transport)) << "there is no drive to address";
}

// arrange prepares one failure. library_called says whether the manager's support-info entry was
// reached.
struct FailureCase {
  const char* name;
  std::function<void(os::FakeSystem&, FakeAspiManager&)> arrange;
  bool library_called;
  friend void PrintTo(const FailureCase& c, std::ostream* out) { *out << c.name; }
};

class InitFailureTest : public DiscoveryTest, public ::testing::WithParamInterface<FailureCase> {};

// Each failure must leave no drives and free no library. When the library was loaded once,
// AspiModule stays set, so a failed init keeps the library it loaded.
TEST_P(InitFailureTest, ReturnsFalseAndKeepsALoadedLibrary) {
  manager.devices = {{{0, 1}, aspi::DTYPE_CDROM}};
  GetParam().arrange(system, manager);
  EXPECT_FALSE(transport::InitAspi(transport));
  EXPECT_EQ(manager.support_info_calls > 0, GetParam().library_called);
  EXPECT_EQ(transport.DriveCount, 0);
  if (!system.load_requests.empty() && system.OpenCount("./wnaspi32.so") == 1) {
    EXPECT_NE(transport.AspiModule, nullptr);
  }
  EXPECT_TRUE(system.freed_libraries.empty());
}

// Gives a library that loads but lacks one entry point, so the symbol lookup fails before any call
// into the manager.
os::FakeSystem::Symbols Without(const char* name) {
  os::FakeSystem::Symbols symbols = FakeAspiManager::EntryPoints();
  symbols.erase(name);
  return symbols;
}

INSTANTIATE_TEST_SUITE_P(
    EveryFailure, InitFailureTest,
    ::testing::Values(
        FailureCase{"NoLibrary", [](auto&, auto&) {}, false},
        FailureCase{"NoSupportInfoEntry",
                    [](auto& s, auto&) { s.AddLibrary("./wnaspi32.so", Without(aspi::kGetSupportInfoName)); },
                    false},
        FailureCase{"NoSendCommandEntry",
                    [](auto& s, auto&) { s.AddLibrary("./wnaspi32.so", Without(aspi::kSendCommandName)); },
                    false},
        FailureCase{"NoAdapter",
                    [](auto& s, auto& m) {
                      // The manager reports zero adapters.
                      m.adapter_count = 0;
                      m.InstallAt(s);
                    },
                    true},
        FailureCase{"ManagerNotReady",
                    [](auto& s, auto& m) {
                      // The support-info call returns an error status.
                      m.support_status = aspi::SS_ERR;
                      m.InstallAt(s);
                    },
                    true},
        FailureCase{"NoAdapterAnswers",
                    [](auto& s, auto& m) {
                      // Two adapters are reported but none answers its inquiry.
                      m.adapter_count = 2;
                      m.adapters.clear();
                      m.InstallAt(s);
                    },
                    true},
        FailureCase{"NoDeviceAnswers",
                    [](auto& s, auto& m) {
                      // No device answers any query.
                      m.devices.clear();
                      m.InstallAt(s);
                    },
                    true}),
    [](const auto& test) { return std::string(test.param.name); });

// With no adapter answering, discovery stops before any device query.
TEST_F(DiscoveryTest, NoDeviceScanWhenNoAdapterAnswers) {
  manager.adapters.clear();
  EXPECT_FALSE(Init());
  EXPECT_TRUE(manager.queried_devices.empty());
}

// Expected path for one major.minor version; nullopt would mean no path.
struct PathCase {
  std::uint32_t major, minor;
  std::optional<std::string> path;
};

// Only versions 4.0, 4.10 and 4.90 use the system directory. Neighbouring minors such as 4.1 and
// 4.19, and other majors, use the current directory.
TEST(AspiLibraryPath, SystemDirectoryOnlyOnTheThreeOldVersions) {
  const PathCase cases[] = {
      {4, 0, "/fake/system/wnaspi32.so"},  {4, 10, "/fake/system/wnaspi32.so"},
      {4, 90, "/fake/system/wnaspi32.so"}, {6, 1, "./wnaspi32.so"},
      {5, 0, "./wnaspi32.so"},             {3, 10, "./wnaspi32.so"},
      {4, 19, "./wnaspi32.so"},            {4, 1, "./wnaspi32.so"},
  };
  for (const PathCase& c : cases) {
    os::FakeSystem system;
    system.version.major = c.major;
    system.version.minor = c.minor;
    transport::Transport transport(system);
    EXPECT_EQ(transport::AspiLibraryPath(transport), c.path) << c.major << "." << c.minor;
  }
}

// The current directory is never resolved; the path stays relative as "./wnaspi32.so".
TEST(AspiLibraryPath, CurrentDirectoryMeansDotWhereverItIs) {
  os::FakeSystem system;
  system.current_directory = "/somewhere/else";
  transport::Transport transport(system);
  EXPECT_EQ(transport::AspiLibraryPath(transport), "./wnaspi32.so");
}

// The system directory is fetched into DataBuffer and left there NUL-terminated, so the buffer's
// first bytes read back as the directory.
TEST(AspiLibraryPath, SystemDirectoryPassesThroughTheDataBuffer) {
  os::FakeSystem system;
  system.version = {.major = 4, .minor = 10, .build = 0, .platform_id = os::kPlatformWindows};
  system.system_directory = "/opt/aspi";
  transport::Transport transport(system);
  ASSERT_EQ(transport::AspiLibraryPath(transport), "/opt/aspi/wnaspi32.so");
  const std::string stored(reinterpret_cast<const char*>(transport.DataBuffer().data()));
  EXPECT_EQ(stored, "/opt/aspi");
}

// A 255-character directory fits, while 256 or more does not, and neither does an empty one.
// Without a path, InitAspi fails before any load is requested.
TEST(AspiLibraryPath, SystemDirectoryMustFitInTwoHundredFiftySixCharacters) {
  const struct {
    std::size_t length;
    bool fits;
  } cases[] = {{255, true}, {256, false}, {1000, false}, {0, false}};
  for (const auto& c : cases) {
    os::FakeSystem system;
    system.version.major = 4;
    system.version.minor = 0;
    system.system_directory = std::string(c.length, 'd');
    transport::Transport transport(system);
    EXPECT_EQ(transport::AspiLibraryPath(transport).has_value(), c.fits) << c.length;
    if (!c.fits) {
      EXPECT_FALSE(transport::InitAspi(transport));
      EXPECT_TRUE(system.load_requests.empty()) << c.length;
    }
  }
}

// The manager is installed at both locations, and only the system-directory copy may be requested
// on version 4.90.
TEST(InitAspi, LoadsTheManagerFromTheSystemDirectoryOnOldVersions) {
  os::FakeSystem system;
  system.version.major = 4;
  system.version.minor = 90;
  FakeAspiManager manager;
  manager.devices = {{{0, 0}, aspi::DTYPE_CDROM}};
  manager.InstallAt(system, "/fake/system/wnaspi32.so");
  manager.InstallAt(system, "./wnaspi32.so");
  transport::Transport transport(system);
  EXPECT_TRUE(transport::InitAspi(transport));
  EXPECT_EQ(system.load_requests, std::vector<std::string>{"/fake/system/wnaspi32.so"});
}

// A second release must not free again. Afterwards commands fail without reaching the manager.
TEST_F(DiscoveryTest, ReleaseFreesTheLibraryOnceAndStopsCommands) {
  manager.devices = {{{0, 0}, aspi::DTYPE_CDROM}};
  ASSERT_TRUE(Init());
  transport::ReleaseAspi(transport);
  transport::ReleaseAspi(transport);
  EXPECT_EQ(system.freed_libraries, std::vector<std::string>{"./wnaspi32.so"});
  EXPECT_EQ(transport.AspiModule, nullptr);
  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_TRUE(manager.commands.empty());
}

// Destroying a transport with the library still loaded brings its open count back to 0.
TEST_F(DiscoveryTest, EndingTheTransportReleasesALibraryStillLoaded) {
  Install();
  {
    transport::Transport ending(system);
    ASSERT_TRUE(transport::InitAspi(ending));
    EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 1);
  }
  EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 0);
}

}  // namespace
}  // namespace transport_test
