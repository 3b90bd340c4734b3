/*
 * Lists the SCSI generic devices found under a sysfs tree. Each class/scsi_generic entry is
 * followed through its device link to a directory named by the SCSI address. That directory's type
 * file gives the peripheral type, and the host's scsi_host entry gives the driver name. An entry
 * whose link, address or type cannot be read is skipped, and so is one whose type is above 0x1f.
 */
#include "aspi/sgio/sysfs_discovery.h"

#include <charconv>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

namespace aspi::sgio {
namespace {

namespace fs = std::filesystem;
using pass_through::ListedDevice;
using pass_through::ScsiAddress;

std::optional<unsigned> ParseUnsigned(std::string_view text) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // Rejects empty text, values too big for unsigned, and trailing characters such as a newline, so
  // "12x" yields nothing.
  if (error != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// The kernel names a SCSI device's directory "host:channel:target:lun".
std::optional<ScsiAddress> ParseAddress(std::string_view text) {
  unsigned parts[4] = {};
  for (std::size_t i = 0; i < 4; ++i) {
    // The first three parts end at a colon and the last at the end of the text. For "2:0:1:0" this
    // gives 2, 0, 1, 0, while "2:0:1" fails at the third find.
    const std::size_t colon = i < 3 ? text.find(':') : text.size();
    if (colon == std::string_view::npos) return std::nullopt;
    const auto part = ParseUnsigned(text.substr(0, colon));
    if (!part) return std::nullopt;
    parts[i] = *part;
    text.remove_prefix(i < 3 ? colon + 1 : colon);
  }
  return ScsiAddress{parts[0], parts[1], parts[2], parts[3]};
}

std::optional<std::string> ReadFirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  if (!std::getline(in, line)) return std::nullopt;
  return line;
}

std::optional<ListedDevice> ReadDevice(const fs::path& sysfs_root, const fs::path& entry) {
  std::error_code error;
  const fs::path device = fs::canonical(entry / "device", error);
  if (error) return std::nullopt;
  const auto address = ParseAddress(device.filename().string());
  const auto type_text = ReadFirstLine(device / "type");
  const auto type = type_text ? ParseUnsigned(*type_text) : std::nullopt;
  // The type must fit the five-bit peripheral type field.
  if (!address || !type || *type > 0x1f) return std::nullopt;

  const fs::path host = sysfs_root / "class" / "scsi_host" / ("host" + std::to_string(address->host));
  // A missing proc_name leaves the driver name empty and keeps the device.
  return ListedDevice{entry.filename().string(), *address, static_cast<std::uint8_t>(*type),
                           ReadFirstLine(host / "proc_name").value_or("")};
}

}  // namespace

std::vector<ListedDevice> ReadScsiGenericDevices(const fs::path& sysfs_root) {
  std::vector<ListedDevice> devices;
  std::error_code error;
  // Because an error_code is passed, a missing scsi_generic directory gives an empty list instead
  // of throwing.
  for (const auto& entry : fs::directory_iterator(sysfs_root / "class" / "scsi_generic", error)) {
    if (auto device = ReadDevice(sysfs_root, entry.path())) devices.push_back(std::move(*device));
  }
  return devices;
}

}  // namespace aspi::sgio
