#include <dlfcn.h>

#include <filesystem>
#include <iostream>

#include "library_place.h"
#include "os/linux_system.h"

namespace os {

// A library from a place another user can change is not loaded: under sudo it
// would run that user's code as root. Symbols are resolved at load time, so a
// broken library fails here and not in the middle of a drive command; they stay
// private to the library.
LibraryHandle LinuxSystem::LoadLibrary(const std::string& path) {
  if (const std::optional<std::string> reason = UnsafeLibraryPlace(path)) {
    std::error_code error;
    std::cerr << "zeb-ondrel: not loading " << std::filesystem::absolute(path, error).lexically_normal().string()
              << ": " << *reason << '\n';
    return nullptr;
  }
  return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* LinuxSystem::GetProcAddress(LibraryHandle library, const char* name) {
  if (library == nullptr) return nullptr;
  return dlsym(library, name);
}

void LinuxSystem::FreeLibrary(LibraryHandle library) {
  if (library != nullptr) dlclose(library);
}

}  // namespace os
