// The operating system services on Linux.
#pragma once

#include <string_view>

#include "os/system.h"

namespace os {

// Version numbers are the kernel's: "6.1.0-18-amd64" gives 6, 1, build 0, marked as
// no Windows numbers, so that a 4.0 or 4.10 kernel never sends the program to the
// system directory for its ASPI manager. The platform is reported as the NT family:
// a multi-user system where a restart needs a privilege first.
VersionInfo VersionFromKernelRelease(std::string_view release);

class LinuxSystem : public System {
 public:
  VersionInfo GetVersion() override;
  // The directory the installed ASPI managers live in, fixed when the program is built.
  std::string GetSystemDirectory() override;
  // Full path of the working directory; empty when it cannot be determined.
  std::string GetCurrentDirectory() override;
  char PathSeparator() const override { return '/'; }
  std::string AspiLibraryName() const override { return "wnaspi32.so"; }

  LibraryHandle LoadLibrary(const std::string& path) override;
  void* GetProcAddress(LibraryHandle library, const char* name) override;
  void FreeLibrary(LibraryHandle library) override;

  bool DeleteFile(const std::string& path) override;

  // The running instance listens on an abstract Unix socket named from the title
  // and the user id; only an instance of the same user is found and activated.
  // Marking gives nothing when another process holds the name already.
  bool ActivateRunningInstance(std::string_view title) override;
  std::unique_ptr<InstanceMarker> MarkRunningInstance(std::string_view title,
                                                      std::function<void()> on_activate) override;

  // Through the login manager on the system bus: whether it lets this user reboot
  // ("yes" or "challenge"), and an immediate reboot, interactive where it answers
  // "challenge" so that the system's authentication agent can ask the user.
  // False when it cannot be reached or refuses.
  bool EnableShutdownPrivilege() override;
  bool RequestRestart() override;

  // A "block" lock of the login manager on shutdown, sleep, restart and the keys
  // that cause them, with the program's name and why, where there is a login
  // manager; and, while it lives, a SIGTSTP is dropped instead of stopping the
  // program. Never null.
  std::unique_ptr<ShutdownInhibitor> InhibitShutdown(std::string_view why) override;

  // SIGTERM, SIGHUP, SIGINT and SIGQUIT, taken by a thread of the watch; SIGTSTP
  // stops the program as usual unless an inhibitor lives. Only the signals that
  // BlockTerminationSignals blocked are watched; null when it blocked none.
  std::unique_ptr<TerminationWatch> WatchTermination(std::function<void()> on_request) override;
};

// Blocks SIGTERM, SIGHUP, SIGINT, SIGQUIT and SIGTSTP in the calling thread and
// so in every thread it starts from then on: call it first in main, before any
// other thread exists, so that these signals reach only the watch and never
// interrupt a thread in the middle of a drive command. A signal the program was
// started with ignored (the launcher's INT and HUP, nohup) stays ignored.
void BlockTerminationSignals();

}  // namespace os
