#include "os/windows_api.h"

#include <string>

#include "os/win32_system.h"

namespace os {
namespace {

// The full path of `path` as the current directory resolves it; empty when it
// cannot be formed.
std::string FullPath(const std::string& path) {
  const DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return {};
  std::string full(needed, '\0');
  const DWORD length = GetFullPathNameA(path.c_str(), needed, full.data(), nullptr);
  if (length == 0 || length >= needed) return {};
  full.resize(length);
  return full;
}

// Keeps the system from asking the user about a file that is no loadable library
// while it lives.
class NoErrorBoxes {
 public:
  NoErrorBoxes() { SetThreadErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX, &previous_); }
  ~NoErrorBoxes() { SetThreadErrorMode(previous_, nullptr); }
  NoErrorBoxes(const NoErrorBoxes&) = delete;
  NoErrorBoxes& operator=(const NoErrorBoxes&) = delete;

 private:
  DWORD previous_ = 0;
};

}  // namespace

LibraryHandle Win32System::LoadLibrary(const std::string& path) {
  const std::string full = FullPath(path);
  if (path.empty() || full.empty()) return nullptr;
  const NoErrorBoxes no_error_boxes;
  return LoadLibraryExA(full.c_str(), nullptr, LOAD_LIBRARY_SEARCH_DLL_LOAD_DIR | LOAD_LIBRARY_SEARCH_SYSTEM32);
}

void* Win32System::GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(library), name));
}

void Win32System::FreeLibrary(LibraryHandle library) {
  if (library != nullptr) ::FreeLibrary(static_cast<HMODULE>(library));
}

bool Win32System::DeleteFile(const std::string& path) { return DeleteFileA(path.c_str()) != 0; }

}  // namespace os
