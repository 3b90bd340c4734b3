#include <sys/utsname.h>

#include <charconv>
#include <cstdint>

#include "os/linux_system.h"

namespace os {
namespace {

// Reads the decimal number at the front of text and moves past it and one
// following '.'; 0 when text does not start with a digit.
std::uint32_t TakeNumber(std::string_view& text) {
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc()) return 0;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  if (!text.empty() && text.front() == '.') text.remove_prefix(1);
  return value;
}

}  // namespace

VersionInfo VersionFromKernelRelease(std::string_view release) {
  VersionInfo version;
  version.platform_id = kPlatformNt;
  version.windows_numbers = false;
  version.major = TakeNumber(release);
  version.minor = TakeNumber(release);
  version.build = TakeNumber(release);
  return version;
}

VersionInfo LinuxSystem::GetVersion() {
  utsname names{};
  if (uname(&names) != 0) return VersionFromKernelRelease({});
  return VersionFromKernelRelease(names.release);
}

}  // namespace os
