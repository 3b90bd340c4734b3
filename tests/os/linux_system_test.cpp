#include "os/linux_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

// A fresh directory of its own for one test; the test may move into it, and the
// previous working directory comes back afterwards.
class TemporaryDirectory {
 public:
  explicit TemporaryDirectory(const std::string& name)
      : previous_(fs::current_path()),
        path_(fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device()()))) {
    fs::create_directories(path_);
  }
  ~TemporaryDirectory() {
    fs::current_path(previous_);
    fs::remove_all(path_);
  }
  const fs::path& Path() const { return path_; }

 private:
  fs::path previous_;
  fs::path path_;
};

TEST(KernelRelease, GivesMajorMinorAndBuildOfTheNtFamily) {
  struct Case {
    const char* release;
    std::uint32_t major, minor, build;
  };
  for (const Case& c : {Case{"6.1.0-18-amd64", 6, 1, 0}, Case{"4.19.0", 4, 19, 0},
                        Case{"4.10", 4, 10, 0}, Case{"5.15.133+", 5, 15, 133},
                        Case{"", 0, 0, 0}, Case{"linux", 0, 0, 0}}) {
    const os::VersionInfo version = os::VersionFromKernelRelease(c.release);
    EXPECT_EQ(version.major, c.major) << c.release;
    EXPECT_EQ(version.minor, c.minor) << c.release;
    EXPECT_EQ(version.build, c.build) << c.release;
    EXPECT_EQ(version.platform_id, os::kPlatformNt) << c.release;
  }
}

TEST(LinuxSystem, ReportsTheRunningKernel) {
  std::ifstream file("/proc/sys/kernel/osrelease");
  std::string release;
  std::getline(file, release);
  const os::VersionInfo expected = os::VersionFromKernelRelease(release);
  const os::VersionInfo version = os::LinuxSystem().GetVersion();
  EXPECT_GT(version.major, 0u);
  EXPECT_EQ(version.major, expected.major);
  EXPECT_EQ(version.minor, expected.minor);
}

TEST(LinuxSystem, NamesTheSystemDirectoryLibraryAndSeparator) {
  os::LinuxSystem system;
  EXPECT_EQ(system.GetSystemDirectory(), OS_EXPECTED_SYSTEM_DIR);
  EXPECT_EQ(system.PathSeparator(), '/');
  EXPECT_EQ(system.AspiLibraryName(), "wnaspi32.so");
}

TEST(LinuxSystem, CurrentDirectoryIsTheFullPathEvenWhenLong) {
  TemporaryDirectory temporary("ondrel-os-cwd");
  fs::path deep = temporary.Path();
  for (int level = 0; level < 12; ++level) deep /= std::string(40, static_cast<char>('a' + level));
  fs::create_directories(deep);
  fs::current_path(deep);

  const std::string current = os::LinuxSystem().GetCurrentDirectory();
  EXPECT_GT(current.size(), 480u);
  EXPECT_EQ(fs::path(current), fs::canonical(deep));
}

TEST(LinuxSystem, LoadsALibraryByPathAndResolvesItsSymbols) {
  os::LinuxSystem system;
  const os::LibraryHandle library = system.LoadLibrary(OS_TEST_LIBRARY);
  ASSERT_NE(library, nullptr);
  auto* answer = reinterpret_cast<int (*)()>(system.GetProcAddress(library, "OsTestAnswer"));
  ASSERT_NE(answer, nullptr);
  EXPECT_EQ(answer(), 42);
  EXPECT_EQ(system.GetProcAddress(library, "NoSuchSymbol"), nullptr);
  system.FreeLibrary(library);
}

TEST(LinuxSystem, MissingLibraryGivesNoHandle) {
  os::LinuxSystem system;
  EXPECT_EQ(system.LoadLibrary("./no-such-library.so"), nullptr);
  EXPECT_EQ(system.GetProcAddress(nullptr, "OsTestAnswer"), nullptr);
}

TEST(LinuxSystem, LoadsFromTheCurrentDirectoryByDotPath) {
  TemporaryDirectory temporary("ondrel-os-load");
  fs::copy_file(OS_TEST_LIBRARY, temporary.Path() / "wnaspi32.so");
  fs::current_path(temporary.Path());

  os::LinuxSystem system;
  const os::LibraryHandle library = system.LoadLibrary("./wnaspi32.so");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(system.GetProcAddress(library, "OsTestAnswer"), nullptr);
  system.FreeLibrary(library);
}

TEST(LinuxSystem, DeletesAFileOnce) {
  TemporaryDirectory temporary("ondrel-os-delete");
  const fs::path file = temporary.Path() / "wnaspi32.so";
  std::ofstream(file) << "x";
  os::LinuxSystem system;
  EXPECT_TRUE(system.DeleteFile(file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_FALSE(system.DeleteFile(file.string()));
}

}  // namespace
