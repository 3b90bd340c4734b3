// The Windows system layer, run under Wine (and on Windows itself).
#include "os/win32_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "aspi/abi.h"
#include "os/windows_api.h"
#include "loaded_manager.h"
#include "working_directory.h"

namespace {

namespace fs = std::filesystem;
using os::testing::WorkingDirectory;

// Each byte goes through unsigned char so that bytes above 0x7F never reach std::tolower as
// negative values. The callers compare Windows paths, whose letter case can differ between calls.
std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// The assertion message ties a major version of at least 5 to loading the ASPI manager from the
// current directory. The library name is compared exactly, all in lower case.
TEST(Win32System, ReportsTheNtFamilyWithTheLibraryRuleOfCurrentSystems) {
  os::Win32System system;
  const os::VersionInfo version = system.GetVersion();
  EXPECT_EQ(version.platform_id, os::kPlatformNt);
  EXPECT_GE(version.major, 5u) << "loads the ASPI manager from the current directory";
  EXPECT_EQ(system.PathSeparator(), '\\');
  EXPECT_EQ(system.AspiLibraryName(), "wnaspi32.dll");
}

TEST(Win32System, ReadsTheSystemDirectory) {
  // Lowering first makes a reported "C:\Windows\System32" read as "c:\windows\system32", which
  // ends with "\system32". The second character being ':' requires a path that starts with a drive
  // letter.
  const std::string directory = Lower(os::Win32System().GetSystemDirectory());
  EXPECT_TRUE(directory.ends_with("\\system32")) << directory;
  EXPECT_EQ(directory[1], ':');
}

TEST(Win32System, ReadsACurrentDirectoryLongerThanTheOldBuffers) {
  const WorkingDirectory base("ondrel-os-current");
  // The two extra levels add 120 + 50 characters and two separators below the temporary folder, so
  // the full path is always longer than the 170 characters checked below.
  const fs::path deep = base.Path() / std::string(120, 'd') / std::string(50, 'e');
  fs::create_directories(deep);
  // WorkingDirectory's destructor moves back to the previous directory before removing its tree.
  // Leaving the process inside `deep` here therefore does not stop the cleanup.
  fs::current_path(deep);
  const std::string current = os::Win32System().GetCurrentDirectory();
  EXPECT_GT(current.size(), 170u);
  EXPECT_EQ(Lower(current), Lower(deep.string()));
}

TEST(Win32System, LoadsTheEmulatedManagerFromTheCurrentDirectoryByName) {
  // ONDREL_EMU_LIBRARY comes from the build. LoadedManager copies that DLL as wnaspi32.dll into a
  // fresh current directory, loads it by a relative path and resolves both entry points by name.
  os::testing::LoadedManager manager(ONDREL_EMU_LIBRARY, "ondrel-os-load");
  ASSERT_NE(manager.Handle(), nullptr);
  ASSERT_NE(manager.get_support_info, nullptr);
  ASSERT_NE(manager.send_command, nullptr);
  EXPECT_EQ(manager.Symbol("_GetASPI32SupportInfo"), nullptr) << "exported undecorated only";

  // The default configuration: one adapter, ready, with a ZEB drive at target 0.
  EXPECT_EQ(manager.get_support_info(), 0x0101u);
  // Value-initialising the query leaves every field except the command zero, so it addresses the
  // first adapter and target 0 of the default configuration.
  aspi::GetDevType query{};
  query.SRB_Cmd = aspi::SC_GET_DEV_TYPE;
  EXPECT_EQ(manager.send_command(&query), aspi::SS_COMP);
  EXPECT_EQ(query.SRB_DeviceType, aspi::DTYPE_CDROM);
}

TEST(Win32System, LoadsOnlyTheFileThePathNames) {
  const WorkingDirectory directory("ondrel-os-only");
  os::Win32System system;
  // In the system directory, but not in the current one: a relative path is not searched for.
  EXPECT_EQ(system.LoadLibrary(".\\kernel32.dll"), nullptr);
  // An empty path must also give a null handle rather than any module.
  EXPECT_EQ(system.LoadLibrary(""), nullptr);
  { std::ofstream("wnaspi32.dll") << "not a library"; }
  // A file with the expected name that is not a loadable image must fail to load and yield a null
  // handle.
  EXPECT_EQ(system.LoadLibrary(".\\wnaspi32.dll"), nullptr) << "and no message box asks about it";
  EXPECT_EQ(system.GetProcAddress(nullptr, aspi::kSendCommandName), nullptr);
  // A null handle is passed on purpose. The test only requires that freeing it returns without
  // crashing.
  system.FreeLibrary(nullptr);
}

TEST(Win32System, DeletesAFileAndReportsAMissingOne) {
  const WorkingDirectory directory("ondrel-os-delete");
  { std::ofstream("Wnaspi32.dll") << "x"; }
  const std::string path = directory.Path().string() + "\\Wnaspi32.dll";
  os::Win32System system;
  EXPECT_TRUE(system.DeleteFile(path));
  EXPECT_FALSE(fs::exists(path));
  // Once the file is gone, a second delete must report failure instead of succeeding silently.
  EXPECT_FALSE(system.DeleteFile(path));
}

// This test fails wherever the running process cannot enable the shutdown privilege.
TEST(Win32System, EnablesTheShutdownPrivilege) { EXPECT_TRUE(os::Win32System().EnableShutdownPrivilege()); }

// The window backend's hold on shutdown, as a test double.
class RecordedBlock : public os::ShutdownInhibitor {
 public:
  // Stands in for the window backend's block. It counts up a caller-owned int when created and
  // down when destroyed, so the int shows how many blocks are alive. That int must outlive every
  // block.
  explicit RecordedBlock(int& held) : held_(held) { ++held_; }
  ~RecordedBlock() override { --held_; }

 private:
  int& held_;
};

TEST(Win32System, HoldsOffSleepAndShutdownWhileTheInhibitorLives) {
  os::Win32System system;
  int blocks_held = 0;
  std::string reason;
  // InhibitShutdown calls the installed factory with its reason. The lambda records that reason
  // and hands back a block tied to `blocks_held`.
  system.SetShutdownBlocker([&](std::string_view why) {
    reason = why;
    return std::make_unique<RecordedBlock>(blocks_held);
  });
  {
    const auto inhibitor = system.InhibitShutdown("Writing new firmware to a drive");
    ASSERT_NE(inhibitor, nullptr);
    EXPECT_EQ(blocks_held, 1);
    EXPECT_EQ(reason, "Writing new firmware to a drive");
    // Asking again shows what the thread holds.
    const EXECUTION_STATE held = SetThreadExecutionState(ES_CONTINUOUS | ES_SYSTEM_REQUIRED);
    // SetThreadExecutionState returns the previous state, so this value shows the flags that
    // InhibitShutdown set on the thread.
    EXPECT_NE(held & ES_SYSTEM_REQUIRED, 0u);
  }
  EXPECT_EQ(blocks_held, 0);
  // After the inhibitor is destroyed, the previous state must lack ES_SYSTEM_REQUIRED. Passing
  // ES_CONTINUOUS alone also clears any requirement this call itself would have left behind.
  const EXECUTION_STATE released = SetThreadExecutionState(ES_CONTINUOUS);
  EXPECT_EQ(released & ES_SYSTEM_REQUIRED, 0u);
}

TEST(Win32System, HoldsOffSleepWithoutAWindowBackend) {
  os::Win32System system;
  // No blocker factory is installed here, yet both calls must still return objects. Each temporary
  // is destroyed at the end of its statement.
  EXPECT_NE(system.InhibitShutdown("Writing new firmware to a drive"), nullptr);
  EXPECT_NE(system.MarkRunningInstance("ZEB Ondrel", [] {}), nullptr);
}

// A top-level window with the title and a dialog it owns, as a running instance shows them.
class RunningInstanceWindows {
 public:
  // The predefined "STATIC" class needs no registration. The popup is created only when the main
  // window exists. Passing `main_` as its parent makes the popup owned by the main window.
  explicit RunningInstanceWindows(const char* title)
      : main_(CreateWindowExA(0, "STATIC", title, WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                              nullptr, nullptr, nullptr)),
        dialog_(main_ == nullptr ? nullptr
                                 : CreateWindowExA(0, "STATIC", "dialog", WS_POPUP | WS_CAPTION | WS_VISIBLE, 40,
                                                   40, 100, 50, main_, nullptr, nullptr, nullptr)) {}
  // The owned dialog is destroyed before its owner, because destroying the owner would also take
  // the dialog's handle with it.
  ~RunningInstanceWindows() {
    if (dialog_ != nullptr) DestroyWindow(dialog_);
    if (main_ != nullptr) DestroyWindow(main_);
  }
  HWND Main() const { return main_; }
  HWND Dialog() const { return dialog_; }

 private:
  HWND main_;
  HWND dialog_;
};

TEST(Win32System, ActivatesTheRunningInstancesLastActiveWindowAndRestoresIt) {
  const char* title = "ZEB Ondrel test instance";
  const RunningInstanceWindows instance(title);
  if (instance.Main() == nullptr || instance.Dialog() == nullptr) GTEST_SKIP() << "no display for windows";
  // Activating the dialog makes it the main window's last active popup. Minimising the main window
  // afterwards sets up the state that ActivateRunningInstance must undo.
  SetActiveWindow(instance.Dialog());
  ShowWindow(instance.Main(), SW_MINIMIZE);
  ASSERT_TRUE(IsIconic(instance.Main()));

  os::Win32System system;
  // The instance is found by its title. It must come back from minimised, and its last active
  // popup, the dialog, must end up in the foreground.
  EXPECT_TRUE(system.ActivateRunningInstance(title));
  EXPECT_FALSE(IsIconic(instance.Main()));
  EXPECT_EQ(GetLastActivePopup(instance.Main()), instance.Dialog());
  EXPECT_EQ(GetForegroundWindow(), instance.Dialog());

  // A longer title that merely begins with the real one must not be matched, so no window is
  // activated.
  EXPECT_FALSE(system.ActivateRunningInstance("ZEB Ondrel test instance, another title"));
}

}  // namespace
