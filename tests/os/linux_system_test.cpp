/*
 * Exercises the Linux implementation of the operating system layer against the real machine: the
 * kernel release parser, the running kernel's version, fixed names, the working directory,
 * deleting files and loading shared libraries by path. Library tests build directory trees inside
 * a TemporaryDirectory and set their modes, owners or links. They change into the tree when a
 * relative path is used. Loads go through Load, which captures standard error so that the single
 * refusal line can be compared. The test that needs root skips itself otherwise.
 */
#include "os/linux_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>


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
  // The current directory is saved first so the destructor can return there after a test moves
  // into the tree. The random number in the name keeps runs from sharing a directory.
  explicit TemporaryDirectory(const std::string& name)
      : previous_(fs::current_path()),
        path_(fs::temp_directory_path() / (name + "-" + std::to_string(std::random_device()()))) {
    fs::create_directories(path_);
  }
  ~TemporaryDirectory() {
    // Leaving the tree comes before removing it, because a test may still stand inside path_.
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
  // The third dot-separated number is the build, and it is 0 when absent, as in 4.10. Trailing
  // text such as -18-amd64 or + is ignored, and text with no leading number gives all zeros. Every
  // result carries the NT platform id with windows_numbers false.
  for (const Case& c : {Case{"6.1.0-18-amd64", 6, 1, 0}, Case{"4.19.0", 4, 19, 0},
                        Case{"4.10", 4, 10, 0}, Case{"5.15.133+", 5, 15, 133},
                        Case{"", 0, 0, 0}, Case{"linux", 0, 0, 0}}) {
    const os::VersionInfo version = os::VersionFromKernelRelease(c.release);
    EXPECT_EQ(version.major, c.major) << c.release;
    EXPECT_EQ(version.minor, c.minor) << c.release;
    EXPECT_EQ(version.build, c.build) << c.release;
    EXPECT_EQ(version.platform_id, os::kPlatformNt) << c.release;
    EXPECT_FALSE(version.windows_numbers) << c.release;
  }
}

TEST(LinuxSystem, ReportsTheRunningKernel) {
  std::ifstream file("/proc/sys/kernel/osrelease");
  std::string release;
  std::getline(file, release);
  // The expected numbers come from the same parser fed from /proc, so this checks that GetVersion
  // reads the running kernel's release. A nonzero major also rules out a parse of empty text.
  const os::VersionInfo expected = os::VersionFromKernelRelease(release);
  const os::VersionInfo version = os::LinuxSystem().GetVersion();
  EXPECT_GT(version.major, 0u);
  EXPECT_EQ(version.major, expected.major);
  EXPECT_EQ(version.minor, expected.minor);
}

TEST(LinuxSystem, NamesTheSystemDirectoryLibraryAndSeparator) {
  os::LinuxSystem system;
  // OS_EXPECTED_SYSTEM_DIR is a macro supplied when the test is compiled, so the directory is
  // compared with whatever the build defines.
  EXPECT_EQ(system.GetSystemDirectory(), OS_EXPECTED_SYSTEM_DIR);
  EXPECT_EQ(system.PathSeparator(), '/');
  EXPECT_EQ(system.AspiLibraryName(), "wnaspi32.so");
}

TEST(LinuxSystem, CurrentDirectoryIsTheFullPathEvenWhenLong) {
  TemporaryDirectory temporary("ondrel-os-cwd");
  fs::path deep = temporary.Path();
  // Twelve levels of 40 letters add more than 480 characters to the path. The result is compared
  // with fs::canonical so that links in the temporary path do not make the same place look
  // different.
  for (int level = 0; level < 12; ++level) deep /= std::string(40, static_cast<char>('a' + level));
  fs::create_directories(deep);
  fs::current_path(deep);

  const std::string current = os::LinuxSystem().GetCurrentDirectory();
  EXPECT_GT(current.size(), 480u);
  EXPECT_EQ(fs::path(current), fs::canonical(deep));
}

TEST(LinuxSystem, LoadsALibraryByPathAndResolvesItsSymbols) {
  os::LinuxSystem system;
  // OS_TEST_LIBRARY names a library that exports OsTestAnswer returning 42. An unknown symbol name
  // must give null rather than fail.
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
  // A null handle is accepted by GetProcAddress and resolves nothing.
  EXPECT_EQ(system.GetProcAddress(nullptr, "OsTestAnswer"), nullptr);
}

TEST(LinuxSystem, LoadsFromTheCurrentDirectoryByDotPath) {
  TemporaryDirectory temporary("ondrel-os-load");
  // The directory and the file are narrowed to their owner so the place counts as safe, and
  // ./wnaspi32.so resolves against the directory just entered.
  fs::permissions(temporary.Path(), fs::perms::owner_all);
  fs::copy_file(OS_TEST_LIBRARY, temporary.Path() / "wnaspi32.so");
  fs::permissions(temporary.Path() / "wnaspi32.so", fs::perms::owner_all);
  fs::current_path(temporary.Path());

  os::LinuxSystem system;
  const os::LibraryHandle library = system.LoadLibrary("./wnaspi32.so");
  ASSERT_NE(library, nullptr);
  EXPECT_NE(system.GetProcAddress(library, "OsTestAnswer"), nullptr);
  system.FreeLibrary(library);
}

// What loading a library prints on standard error, and whether it loaded.
struct LoadResult {
  bool loaded;
  std::string diagnostics;
};

LoadResult Load(const std::string& path) {
  os::LinuxSystem system;
  ::testing::internal::CaptureStderr();
  // Standard error is captured around the load alone. A loaded library is freed at once, so no
  // case leaves a library open.
  const os::LibraryHandle library = system.LoadLibrary(path);
  LoadResult result{library != nullptr, ::testing::internal::GetCapturedStderr()};
  if (library != nullptr) system.FreeLibrary(library);
  return result;
}

constexpr fs::perms kPrivate = fs::perms::owner_all;
// Read bits for group and others are allowed; only their write bits bring a refusal, as the next
// test shows.
constexpr fs::perms kReadable = kPrivate | fs::perms::group_read | fs::perms::others_read;

// A manager another user could have put there or changed is not loaded, and one
// line on standard error names the file and the reason.
TEST(LinuxSystem, RefusesALibraryFromAPlaceOthersCanChange) {
  const struct {
    const char* name;
    fs::perms directory;
    fs::perms file;
    // The flag selects the middle of the expected message: the directory and its path for
    // directory cases, the word "it" for file cases.
    bool directory_named;  // the reason is the directory's, else the file's
  } cases[] = {
      {"directory writable by others", kPrivate | fs::perms::others_write, kReadable, true},
      {"directory writable by the group", kPrivate | fs::perms::group_write, kReadable, true},
      {"file writable by the group", kPrivate, kReadable | fs::perms::group_write, false},
      {"file writable by others", kPrivate, kReadable | fs::perms::others_write, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryDirectory temporary("ondrel-os-unsafe");
    const fs::path library = temporary.Path() / "wnaspi32.so";
    fs::copy_file(OS_TEST_LIBRARY, library);
    fs::permissions(library, c.file);
    fs::permissions(temporary.Path(), c.directory);
    fs::current_path(temporary.Path());

    const LoadResult result = Load("./wnaspi32.so");
    EXPECT_FALSE(result.loaded);
    // Even though ./wnaspi32.so was given, the message names the full path. For a directory case
    // it reads "not loading <dir>/wnaspi32.so: its directory <dir> is writable by group or
    // others".
    const std::string place =
        c.directory_named ? "its directory " + temporary.Path().string() : std::string("it");
    EXPECT_EQ(result.diagnostics, "zeb-ondrel: not loading " + library.string() + ": " + place +
                                      " is writable by group or others\n");
  }
}

// Under sudo, a library of another user would run as root.
TEST(LinuxSystem, RefusesALibraryOrDirectoryOfAnotherUser) {
  // Handing a file to another uid needs root, so this runs only as root. The refusal must come
  // whether the stranger owns the file or its directory.
  if (geteuid() != 0) GTEST_SKIP() << "only root can give a file to another user";
  constexpr uid_t kOtherUser = 4242;
  for (const bool directory_of_other : {false, true}) {
    SCOPED_TRACE(directory_of_other ? "directory" : "file");
    TemporaryDirectory temporary("ondrel-os-other-user");
    fs::permissions(temporary.Path(), kPrivate);
    const fs::path library = temporary.Path() / "wnaspi32.so";
    fs::copy_file(OS_TEST_LIBRARY, library);
    fs::permissions(library, kReadable);
    const fs::path& given = directory_of_other ? temporary.Path() : library;
    // The uid chosen here, 4242, must appear in the message.
    ASSERT_EQ(chown(given.c_str(), kOtherUser, kOtherUser), 0);

    const LoadResult result = Load(library.string());
    EXPECT_FALSE(result.loaded);
    EXPECT_THAT(result.diagnostics, ::testing::HasSubstr("belongs to another user (uid 4242)\n"));
  }
}

// A link is judged by the place it lies in and by the file it leads to.
TEST(LinuxSystem, ALinkNeedsASafePlaceAtBothEnds) {
  // Three links lie in two directories: safe is owner-only, while open is writable by everyone. A
  // link loads only when both the directory holding it and the directory of its target are safe.
  TemporaryDirectory temporary("ondrel-os-links");
  fs::permissions(temporary.Path(), kPrivate);
  const fs::path safe = temporary.Path() / "safe";
  const fs::path open = temporary.Path() / "open";
  fs::create_directory(safe);
  fs::create_directory(open);
  fs::permissions(safe, kPrivate);
  fs::permissions(open, kPrivate | fs::perms::others_all);
  fs::copy_file(OS_TEST_LIBRARY, safe / "library.so");
  fs::copy_file(OS_TEST_LIBRARY, open / "library.so");
  fs::create_symlink(safe / "library.so", safe / "to-safe.so");
  fs::create_symlink(open / "library.so", safe / "to-open.so");
  fs::create_symlink(safe / "library.so", open / "from-open.so");

  EXPECT_TRUE(Load((safe / "to-safe.so").string()).loaded);
  const LoadResult into_open = Load((safe / "to-open.so").string());
  EXPECT_FALSE(into_open.loaded);
  // A link in safe that leads into open is refused on the target's directory, which the message
  // calls "its directory".
  EXPECT_THAT(into_open.diagnostics, ::testing::HasSubstr(": its directory " + open.string()));
  const LoadResult from_open = Load((open / "from-open.so").string());
  EXPECT_FALSE(from_open.loaded);
  // A link lying in open is refused on its own place, named "the directory it is named in", even
  // though its target is safe.
  EXPECT_THAT(from_open.diagnostics,
              ::testing::HasSubstr(": the directory it is named in, " + open.string()));
}

TEST(LinuxSystem, DeletesAFileOnce) {
  TemporaryDirectory temporary("ondrel-os-delete");
  const fs::path file = temporary.Path() / "wnaspi32.so";
  std::ofstream(file) << "x";
  os::LinuxSystem system;
  EXPECT_TRUE(system.DeleteFile(file.string()));
  EXPECT_FALSE(fs::exists(file));
  // Deleting the already removed file returns false.
  EXPECT_FALSE(system.DeleteFile(file.string()));
}

}  // namespace
