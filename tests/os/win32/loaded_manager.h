// A built ASPI manager DLL, copied as wnaspi32.dll into a fresh current directory
// and loaded from there the way the program loads it, with its two entry points
// resolved by name (null where one is missing).
#pragma once

#include <filesystem>
#include <string>

#include "aspi/abi.h"
#include "os/win32_system.h"
#include "working_directory.h"

namespace os::testing {

class LoadedManager {
 public:
  // `built_library` is the DLL's path as the build names it, resolved before the
  // directory changes.
  LoadedManager(const char* built_library, const std::string& directory_name)
      : library_(std::filesystem::absolute(built_library)), directory_(directory_name) {
    std::filesystem::copy_file(library_, directory_.Path() / "wnaspi32.dll");
    handle_ = system_.LoadLibrary(".\\wnaspi32.dll");
    get_support_info =
        reinterpret_cast<aspi::GetSupportInfoFn>(system_.GetProcAddress(handle_, aspi::kGetSupportInfoName));
    send_command = reinterpret_cast<aspi::SendCommandFn>(system_.GetProcAddress(handle_, aspi::kSendCommandName));
  }
  ~LoadedManager() { system_.FreeLibrary(handle_); }
  LoadedManager(const LoadedManager&) = delete;
  LoadedManager& operator=(const LoadedManager&) = delete;

  LibraryHandle Handle() const { return handle_; }
  void* Symbol(const char* name) { return system_.GetProcAddress(handle_, name); }

  aspi::GetSupportInfoFn get_support_info = nullptr;
  aspi::SendCommandFn send_command = nullptr;

 private:
  std::filesystem::path library_;
  WorkingDirectory directory_;
  Win32System system_;
  LibraryHandle handle_ = nullptr;
};

}  // namespace os::testing
