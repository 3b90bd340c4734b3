#include <dlfcn.h>

#include "os/linux_system.h"

namespace os {

// Symbols are resolved at load time, so a broken library fails here and not in
// the middle of a drive command; they stay private to the library.
LibraryHandle LinuxSystem::LoadLibrary(const std::string& path) {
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
