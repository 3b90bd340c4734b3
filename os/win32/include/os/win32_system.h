// The operating system services on Windows: the Win32 calls the program was
// written against. The header includes no Windows header; window handles are
// passed as void*.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "os/system.h"

namespace os {

// Holds off a shutdown with a reason shown to the user (ShutdownBlockReasonCreate)
// until the returned hold is released; null when it cannot. Windows lets only the
// thread that made a window block shutdown with it, so the window backend supplies
// this and runs the calls on its own thread.
using ShutdownBlocker = std::function<std::unique_ptr<ShutdownInhibitor>(std::string_view reason)>;

class Win32System : public System {
 public:
  // GetVersionExA with the 148-byte OSVERSIONINFOA. Without a manifest that names
  // them, Windows 8.1 and later report 6.2: the program only tells 4.0/4.10/4.90
  // from everything else and the NT family from the rest, which the lie leaves
  // as they are.
  VersionInfo GetVersion() override;
  std::string GetSystemDirectory() override;
  // Full path of the current directory, however long; empty when it cannot be read.
  std::string GetCurrentDirectory() override;
  char PathSeparator() const override { return '\\'; }
  std::string AspiLibraryName() const override { return "wnaspi32.dll"; }

  // Loads exactly the file the path names (a relative path against the current
  // directory, never searched for); the libraries it needs come from its own
  // directory or the system directory. A file that is no loadable library fails
  // here, without a message box.
  LibraryHandle LoadLibrary(const std::string& path) override;
  void* GetProcAddress(LibraryHandle library, const char* name) override;
  void FreeLibrary(LibraryHandle library) override;

  bool DeleteFile(const std::string& path) override;

  // A top-level window with exactly this title, of any class, is a running
  // instance: its most recently active owned window comes to the front, the
  // window itself restored first when it is minimised.
  bool ActivateRunningInstance(std::string_view title) override;
  // The application's window that carries the title marks the instance; the window
  // backend makes it. A later start brings this instance forward itself, so
  // on_activate is never called and the marker holds nothing.
  std::unique_ptr<InstanceMarker> MarkRunningInstance(std::string_view title,
                                                      std::function<void()> on_activate) override;

  // Enables SeShutdownPrivilege in the process's token; false when the token
  // cannot be opened or the privilege is not held.
  bool EnableShutdownPrivilege() override;
  // ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0).
  bool RequestRestart() override;

  // Keeps the machine from sleeping (SetThreadExecutionState, for the calling
  // thread, which must be the one that releases the hold) and, once the window
  // backend has supplied its blocker, holds off shutdown with the reason shown.
  // Null when sleep cannot be held off.
  std::unique_ptr<ShutdownInhibitor> InhibitShutdown(std::string_view why) override;
  void SetShutdownBlocker(ShutdownBlocker blocker);

  // A Windows program gets no signals: the end of the session and other programs'
  // requests to close it come as window messages, which the window backend takes.
  std::unique_ptr<TerminationWatch> WatchTermination(std::function<void()> /*on_request*/) override {
    return nullptr;
  }

 private:
  ShutdownBlocker shutdown_blocker_;
};

}  // namespace os
