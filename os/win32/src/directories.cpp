#include "os/windows_api.h"

#include <string>

#include "os/win32_system.h"

namespace os {
namespace {

// Both calls give the length they need, terminating zero included, when the
// buffer is too small, and the length of the text when it fits.
template <class Read>
std::string ReadDirectory(Read read) {
  const DWORD needed = read(0, nullptr);
  if (needed == 0) return {};
  std::string text(needed, '\0');
  const DWORD length = read(needed, text.data());
  if (length == 0 || length >= needed) return {};
  text.resize(length);
  return text;
}

}  // namespace

std::string Win32System::GetSystemDirectory() {
  return ReadDirectory([](DWORD size, char* buffer) { return GetSystemDirectoryA(buffer, size); });
}

std::string Win32System::GetCurrentDirectory() {
  return ReadDirectory([](DWORD size, char* buffer) { return GetCurrentDirectoryA(size, buffer); });
}

}  // namespace os
