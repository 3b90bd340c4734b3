/*
 * Implements FakeSystem's calls by recording each one in its public vectors and counters and
 * answering from its configured fields. A library handle is the address of its libraries_ entry,
 * so LoadLibrary, GetProcAddress and FreeLibrary find a library by comparing addresses. The
 * marker, inhibitor and watch objects keep a reference to the fake and undo their part of its
 * state when destroyed, so a test can see when the program released them.
 */
#include "os/fake_system.h"

#include <utility>

namespace os {
namespace {

class FakeInstanceMarker : public InstanceMarker {
 public:
  explicit FakeInstanceMarker(FakeSystem& system) : system_(system) {}
  // Clears the title and callback set by MarkRunningInstance, whichever marker set them.
  ~FakeInstanceMarker() override {
    system_.marked_title.reset();
    system_.on_activate = nullptr;
  }

 private:
  FakeSystem& system_;
};

class FakeShutdownInhibitor : public ShutdownInhibitor {
 public:
  // Counting up here and down in the destructor keeps shutdown_inhibitors_held equal to the number
  // of inhibitors alive.
  explicit FakeShutdownInhibitor(FakeSystem& system) : system_(system) { ++system_.shutdown_inhibitors_held; }
  ~FakeShutdownInhibitor() override {
    --system_.shutdown_inhibitors_held;
    ++system_.shutdown_inhibitors_released;
  }

 private:
  FakeSystem& system_;
};

class FakeTerminationWatch : public TerminationWatch {
 public:
  explicit FakeTerminationWatch(FakeSystem& system) : system_(system) {}
  ~FakeTerminationWatch() override { system_.on_termination_request = nullptr; }

 private:
  FakeSystem& system_;
};

}  // namespace

void FakeSystem::AddLibrary(const std::string& path, Symbols symbols) {
  // Replacing an entry at the same path resets its open count to zero; the path also joins files,
  // so DeleteFile succeeds for it.
  libraries_.insert_or_assign(path, Library{.path = path, .symbols = std::move(symbols)});
  files.insert(path);
}

int FakeSystem::OpenCount(std::string_view path) const {
  const auto found = libraries_.find(path);
  return found == libraries_.end() ? 0 : found->second.open_count;
}

FakeSystem::Library* FakeSystem::Find(LibraryHandle handle) {
  // A linear scan over entry addresses; a null handle, or one from elsewhere, finds nothing.
  for (auto& [path, library] : libraries_) {
    if (&library == handle) return &library;
  }
  return nullptr;
}

LibraryHandle FakeSystem::LoadLibrary(const std::string& path) {
  load_requests.push_back(path);
  const auto found = libraries_.find(path);
  // An unknown path is still recorded and gives null; each success raises the count, so two loads
  // need two frees before the count is back to zero.
  if (found == libraries_.end()) return nullptr;
  ++found->second.open_count;
  return &found->second;
}

void* FakeSystem::GetProcAddress(LibraryHandle library, const char* name) {
  Library* loaded = Find(library);
  // Symbols are handed out only while the library is loaded; after as many frees as loads, every
  // lookup gives null.
  if (loaded == nullptr || loaded->open_count == 0) return nullptr;
  const auto symbol = loaded->symbols.find(std::string_view(name));
  return symbol == loaded->symbols.end() ? nullptr : symbol->second;
}

void FakeSystem::FreeLibrary(LibraryHandle library) {
  Library* loaded = Find(library);
  // An unknown handle is recorded with an empty path, so that tests see the stray call.
  freed_libraries.push_back(loaded == nullptr ? std::string() : loaded->path);
  calls.push_back(std::string(kFreeCall) + freed_libraries.back());
  // The count stops at zero, so an extra free is recorded in both lists but changes nothing else.
  if (loaded != nullptr && loaded->open_count > 0) --loaded->open_count;
}

bool FakeSystem::DeleteFile(const std::string& path) {
  delete_requests.push_back(path);
  calls.push_back(std::string(kDeleteCall) + path);
  // Only a listed file is removed and reported as deleted; deleting the same path a second time
  // returns false.
  return files.erase(path) == 1;
}

bool FakeSystem::ActivateRunningInstance(std::string_view title) {
  activation_requests.emplace_back(title);
  // False both when no instance runs and when its title differs from the one asked for.
  if (running_instance_title != title) return false;
  ++activations;
  return true;
}

std::unique_ptr<InstanceMarker> FakeSystem::MarkRunningInstance(std::string_view title,
                                                                std::function<void()> activate) {
  // A later mark replaces the title and callback of an earlier one.
  marked_title = std::string(title);
  on_activate = std::move(activate);
  return std::make_unique<FakeInstanceMarker>(*this);
}

bool FakeSystem::EnableShutdownPrivilege() {
  ++privilege_requests;
  calls.emplace_back("privilege");
  return shutdown_privilege_result;
}

bool FakeSystem::RequestRestart() {
  ++restart_requests;
  calls.emplace_back("restart");
  return restart_result;
}

std::unique_ptr<ShutdownInhibitor> FakeSystem::InhibitShutdown(std::string_view why) {
  shutdown_inhibitions.emplace_back(why);
  // The reason is recorded even when no inhibitor is handed out.
  if (!can_inhibit_shutdown) return nullptr;
  return std::make_unique<FakeShutdownInhibitor>(*this);
}

std::unique_ptr<TerminationWatch> FakeSystem::WatchTermination(std::function<void()> on_request) {
  on_termination_request = std::move(on_request);
  return std::make_unique<FakeTerminationWatch>(*this);
}

}  // namespace os
