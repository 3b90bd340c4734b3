// The operating system services the program uses, as one small interface.
// Implementations: os/linux (the real program) and os/fake (tests, ondrel-sim, demo).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace os {

inline constexpr std::uint32_t kPlatformWin32s = 0;
inline constexpr std::uint32_t kPlatformWindows = 1;  // the 95/98/Me family
inline constexpr std::uint32_t kPlatformNt = 2;       // the NT family

struct VersionInfo {
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t build = 0;
  std::uint32_t platform_id = 0;
  // False when the numbers are not Windows' own (a Linux kernel's): they then never
  // name the old versions that kept the ASPI manager in the system directory.
  bool windows_numbers = true;
};

using LibraryHandle = void*;  // null when no library is loaded

// Held while a firmware write must not be cut short: the machine neither sleeps
// nor shuts down or restarts, and a stop request (a terminal's Ctrl-Z) does not
// stop the program. Releasing the object ends the inhibition.
class ShutdownInhibitor {
 public:
  virtual ~ShutdownInhibitor() = default;
};

// Watches for requests from outside the program to end it; ends with the object.
class TerminationWatch {
 public:
  virtual ~TerminationWatch() = default;
};

// Registration of this process as the running instance; ends with the object.
class InstanceMarker {
 public:
  virtual ~InstanceMarker() = default;
};

class System {
 public:
  virtual ~System() = default;

  // Version of the running system; with Windows' numbers, major 4 with minor
  // 0/10/90 means "look for the ASPI manager in the system directory".
  virtual VersionInfo GetVersion() = 0;
  virtual std::string GetSystemDirectory() = 0;
  virtual std::string GetCurrentDirectory() = 0;
  // Separator between a directory and a file name on this system.
  virtual char PathSeparator() const = 0;
  // File name of the ASPI manager library on this system.
  virtual std::string AspiLibraryName() const = 0;

  virtual LibraryHandle LoadLibrary(const std::string& path) = 0;
  virtual void* GetProcAddress(LibraryHandle library, const char* name) = 0;
  virtual void FreeLibrary(LibraryHandle library) = 0;

  virtual bool DeleteFile(const std::string& path) = 0;

  // Single instance: a running instance is marked by its title. Activate brings
  // the marked instance's most recently active window forward (restoring it when
  // minimised) and returns true; false when no instance carries the title.
  virtual bool ActivateRunningInstance(std::string_view title) = 0;
  // Marks this process as the running instance. on_activate may be called from
  // another thread when a later start asks for the instance; the caller hands the
  // work on to the program's thread (ui::Application::Post).
  virtual std::unique_ptr<InstanceMarker> MarkRunningInstance(
      std::string_view title, std::function<void()> on_activate) = 0;

  // Restart: the privilege step (meaningful on NT-like systems) and the request.
  // Failures are reported by the result only; callers may ignore it.
  virtual bool EnableShutdownPrivilege() = 0;
  virtual bool RequestRestart() = 0;

  // why: a reason a person understands, for whoever asks why the machine does
  // not go down. Null when the system has no way to hold anything off; the
  // update goes on anyway.
  virtual std::unique_ptr<ShutdownInhibitor> InhibitShutdown(std::string_view why) = 0;

  // on_request is called from another thread for every request from outside to
  // end the program (a signal, the end of the session); the caller hands the
  // work on to the program's thread (ui::Application::Post). Null when the
  // system sends no such requests.
  virtual std::unique_ptr<TerminationWatch> WatchTermination(std::function<void()> on_request) = 0;
};

}  // namespace os
