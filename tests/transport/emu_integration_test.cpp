// The transport on the real system layer, talking to the emulated ASPI manager
// library loaded from the current directory (configured by emu_drives.json).
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>
#include <utility>

#include "os/linux_system.h"
#include "transport/commands.h"
#include "transport/discovery.h"
#include "transport/sense.h"
#include "transport/transport.h"

namespace {

namespace fs = std::filesystem;

std::string Text(const transport::Transport& t, std::size_t from, std::size_t length) {
  return {reinterpret_cast<const char*>(t.DataBuffer().data()) + from, length};
}

// Runs the test in a private directory holding the manager as wnaspi32.so.
class EmulatedManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    directory_ = fs::temp_directory_path() / ("ondrel-transport-" + std::to_string(std::random_device()()));
    fs::create_directories(directory_);
    fs::permissions(directory_, fs::perms::owner_all);
    fs::copy_file(EMU_LIBRARY, directory_ / "wnaspi32.so");
    fs::permissions(directory_ / "wnaspi32.so", fs::perms::owner_all);
    previous_ = fs::current_path();
    fs::current_path(directory_);
  }
  void TearDown() override {
    transport::ReleaseAspi(transport);
    fs::current_path(previous_);
    fs::remove_all(directory_);
  }

  const fs::path& Directory() const { return directory_; }

  os::LinuxSystem system;
  transport::Transport transport{system};

 private:
  fs::path directory_;
  fs::path previous_;
};

TEST_F(EmulatedManagerTest, FindsTheDrivesAndTalksToTheZebDrive) {
  ASSERT_EQ(transport::AspiLibraryPath(transport), "./wnaspi32.so");
  ASSERT_TRUE(transport::InitAspi(transport));
  // The disk is not listed; adapter 1 does not answer its inquiry but is scanned.
  ASSERT_EQ(transport.DriveCount, 2);
  EXPECT_EQ(transport.DriveTable[0], transport::DriveEntry(0, 1));
  EXPECT_EQ(transport.DriveTable[1], transport::DriveEntry(1, 2));

  ASSERT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(Text(transport, 8, 28), "ZEB     DVD-RW ZD-B16   B360");
  ASSERT_TRUE(transport::ReadModelInfo(transport));
  EXPECT_EQ(transport.DataBuffer()[0], 'B');
  ASSERT_TRUE(transport::ReadVendorHeader(transport));
  ASSERT_TRUE(transport::ReadFlashSize(transport)) << "completed late by the manager's thread";
  EXPECT_EQ(transport.DataBuffer()[1], 0x20) << "2 MiB, big-endian";

  ASSERT_TRUE(transport::ReadVendorBlock(transport, 128, 7));
  EXPECT_EQ(transport.DataBuffer()[7], 'Y');
  transport.DataBuffer()[7] = 'N';
  ASSERT_TRUE(transport::WriteVendorBlock(transport, 128, 7));
  transport.DataBuffer()[7] = 0;
  ASSERT_TRUE(transport::ReadVendorBlock(transport, 128, 7));
  EXPECT_EQ(transport.DataBuffer()[7], 'N');

  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_EQ(transport::SenseKey(transport), 0x06);
  EXPECT_EQ(transport::SenseAsc(transport), 0x29);
  ASSERT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(transport::SenseAsc(transport), 0x29) << "kept from the last command with sense";
}

// A Linux system whose kernel reports the given release.
class KernelRelease : public os::LinuxSystem {
 public:
  explicit KernelRelease(std::string release) : release_(std::move(release)) {}
  os::VersionInfo GetVersion() override { return os::VersionFromKernelRelease(release_); }

 private:
  std::string release_;
};

// Kernel numbers are no Windows version: kernels 4.0, 4.10 and 4.90 take the
// manager from the working directory, like every other.
TEST_F(EmulatedManagerTest, OldKernelNumbersStillLoadTheManagerFromTheWorkingDirectory) {
  for (const char* release : {"4.10.0-42-generic", "4.0.9", "4.90.0"}) {
    SCOPED_TRACE(release);
    KernelRelease kernel(release);
    transport::Transport on_kernel(kernel);
    EXPECT_EQ(transport::AspiLibraryPath(on_kernel), "./wnaspi32.so");
    EXPECT_TRUE(transport::InitAspi(on_kernel));
    EXPECT_EQ(on_kernel.DriveCount, 2);
    transport::ReleaseAspi(on_kernel);
  }
}

// Started directly in a directory others can write, the program loads nothing
// from it and goes on as without a manager.
TEST_F(EmulatedManagerTest, AManagerOthersCouldHaveChangedIsNotLoaded) {
  fs::permissions(Directory(), fs::perms::others_write, fs::perm_options::add);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(transport::InitAspi(transport));
  EXPECT_NE(::testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(transport.AspiModule, nullptr);
  EXPECT_EQ(transport.DriveCount, 0);
}

TEST_F(EmulatedManagerTest, APlainCdRomRefusesTheVendorCommands) {
  ASSERT_TRUE(transport::InitAspi(transport));
  transport.CurrentDrive = 1;
  ASSERT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(Text(transport, 8, 8), "PLAIN   ");
  EXPECT_FALSE(transport::ReadVendorHeader(transport));
  EXPECT_EQ(transport::SenseKey(transport), 0x05);
  EXPECT_EQ(transport::SenseAsc(transport), 0x20);
}

}  // namespace
