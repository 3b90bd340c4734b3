// An os::System for tests and the scenario runner: every answer is configured by
// the test, every call is recorded, and nothing on the machine is touched.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "os/system.h"

namespace os {

class FakeSystem : public System {
 public:
  // Symbol name -> address, as GetProcAddress hands it out.
  using Symbols = std::map<std::string, void*, std::less<>>;

  // --- What the system answers (set freely before or between calls) ---
  VersionInfo version{.major = 6, .minor = 1, .build = 0, .platform_id = kPlatformNt};
  std::string system_directory = "/fake/system";
  std::string current_directory = "/fake/current";
  char path_separator = '/';
  std::string aspi_library_name = "wnaspi32.so";
  // Files that exist; DeleteFile succeeds only for these and removes them.
  std::set<std::string, std::less<>> files;
  // Title of another instance's window, when one "runs".
  std::optional<std::string> running_instance_title;
  bool shutdown_privilege_result = true;
  bool restart_result = true;
  bool can_inhibit_shutdown = true;

  // Makes a library loadable by exactly this path (and the file exist). Any
  // function pointer can be passed in as a symbol; see Symbol().
  void AddLibrary(const std::string& path, Symbols symbols);
  template <class Function>
  static void* Symbol(Function* function) {
    return reinterpret_cast<void*>(function);
  }
  // Loads of the library at path not yet matched by a FreeLibrary.
  int OpenCount(std::string_view path) const;

  // --- What the program did ---
  std::vector<std::string> load_requests;    // every LoadLibrary path, found or not
  std::vector<std::string> freed_libraries;  // path of every library freed
  std::vector<std::string> delete_requests;  // every DeleteFile path, existing or not
  // The calls whose order matters at the end of a run, as they came: "free <path>",
  // "delete <path>", "privilege" and "restart".
  static constexpr std::string_view kFreeCall = "free ";
  static constexpr std::string_view kDeleteCall = "delete ";
  std::vector<std::string> calls;
  std::vector<std::string> activation_requests;  // titles asked for by ActivateRunningInstance
  int activations = 0;                           // requests that found the running instance
  std::optional<std::string> marked_title;       // while this process is marked as the instance
  std::function<void()> on_activate;             // kept from MarkRunningInstance
  int privilege_requests = 0;
  int restart_requests = 0;
  std::vector<std::string> shutdown_inhibitions;  // the reason of every inhibitor handed out
  int shutdown_inhibitors_held = 0;               // handed out and not yet released
  int shutdown_inhibitors_released = 0;
  std::function<void()> on_termination_request;   // kept from WatchTermination while it watches

  // --- os::System ---
  VersionInfo GetVersion() override { return version; }
  std::string GetSystemDirectory() override { return system_directory; }
  std::string GetCurrentDirectory() override { return current_directory; }
  char PathSeparator() const override { return path_separator; }
  std::string AspiLibraryName() const override { return aspi_library_name; }

  LibraryHandle LoadLibrary(const std::string& path) override;
  void* GetProcAddress(LibraryHandle library, const char* name) override;
  void FreeLibrary(LibraryHandle library) override;

  bool DeleteFile(const std::string& path) override;

  bool ActivateRunningInstance(std::string_view title) override;
  std::unique_ptr<InstanceMarker> MarkRunningInstance(std::string_view title,
                                                      std::function<void()> on_activate) override;

  bool EnableShutdownPrivilege() override;
  bool RequestRestart() override;

  // The inhibitors handed out record their release here: the fake must outlive them.
  std::unique_ptr<ShutdownInhibitor> InhibitShutdown(std::string_view why) override;
  // Call on_termination_request to send a request; the watch must not outlive the fake.
  std::unique_ptr<TerminationWatch> WatchTermination(std::function<void()> on_request) override;

 private:
  struct Library {
    std::string path;
    Symbols symbols;
    int open_count = 0;
  };
  Library* Find(LibraryHandle handle);

  // Node-based, so a library's address stays valid as its handle.
  std::map<std::string, Library, std::less<>> libraries_;
};

}  // namespace os
