#include <algorithm>
#include <string_view>

#include "transport/discovery.h"

namespace transport {
namespace {

// The system directory is read into the data buffer with this capacity, its
// terminating zero included.
constexpr std::size_t kSystemDirectoryCapacity = 256;

// Copies the system directory into the data buffer; the text as stored there,
// or none when it is empty or does not fit.
std::optional<std::string_view> ReadSystemDirectory(Transport& transport) {
  const std::string directory = transport.System().GetSystemDirectory();
  if (directory.empty() || directory.size() >= kSystemDirectoryCapacity) return std::nullopt;
  DataBufferBytes& buffer = transport.DataBuffer();
  std::copy(directory.begin(), directory.end(), buffer.begin());
  buffer[directory.size()] = 0;
  return std::string_view(reinterpret_cast<const char*>(buffer.data()), directory.size());
}

}  // namespace

bool UsesSystemDirectory(const os::VersionInfo& version) {
  return version.windows_numbers && version.major == 4 &&
         (version.minor == 0 || version.minor == 10 || version.minor == 90);
}

std::optional<std::string> AspiLibraryPath(Transport& transport) {
  os::System& system = transport.System();
  const std::string file = system.PathSeparator() + system.AspiLibraryName();
  if (!UsesSystemDirectory(system.GetVersion())) return "." + file;
  const std::optional<std::string_view> directory = ReadSystemDirectory(transport);
  if (!directory) return std::nullopt;
  return std::string(*directory) + file;
}

}  // namespace transport
