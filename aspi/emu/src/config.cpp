/*
 * Builds the preset drive configurations and checks a whole Config against the limits the emulator
 * relies on. Device fills in the common INQUIRY identity for the ZEB, CD-ROM and disk presets, and
 * ZebConfig::Default adds the vendor block a ZEB drive starts with. Validate walks adapters, then
 * devices, then their ZEB settings and faults. On a failure it throws a ConfigError whose message
 * starts with a path naming the value, such as adapters[0].devices[1].faults[2].
 */
#include "emu/config.h"

#include <set>
#include <string>

namespace emu {
namespace {

constexpr std::size_t kVendorLength = 8;
constexpr std::size_t kProductLength = 16;
constexpr std::size_t kRevisionLength = 4;
constexpr std::uint32_t kMaxRawIdBase = 0xFFFFFF;
constexpr std::uint8_t kPeripheralDisk = 0x00;

DeviceConfig Device(std::uint8_t target, std::uint8_t type, std::string vendor, std::string product,
                    std::string revision) {
  DeviceConfig device;
  device.target = target;
  device.peripheral_type = type;
  device.vendor = std::move(vendor);
  device.product = std::move(product);
  device.revision = std::move(revision);
  return device;
}

// Each failed check throws at once, so only the first problem in a config is reported.
void Require(bool condition, const std::string& where, const std::string& what) {
  if (!condition) throw ConfigError(where + ": " + what);
}

void ValidateZeb(const ZebConfig& zeb, const std::string& where) {
  Require(zeb.model_info.size() <= kModelInfoLength, where + ".model_info", "more than 84 bytes");
  Require(zeb.flash_size <= kMaxFlashSize, where + ".flash_size", "more than 64 MiB");
  Require(zeb.raw_id_base <= kMaxRawIdBase, where + ".raw_id_base", "more than 24 bits");
  Require(zeb.vendor_header.size() <= kVendorHeaderLength, where + ".vendor_header", "more than 50 bytes");
  for (const auto& [number, bytes] : zeb.vendor_blocks) {
    Require(bytes.size() <= kMaxVendorBlockLength, where + ".vendor_blocks." + std::to_string(number),
            "more than 65535 bytes");
  }
}

void ValidateFault(const Fault& fault, const std::string& where) {
  // A fault whose first hit is 0, or whose last hit comes before its first, is refused.
  Require(fault.trigger.first >= 1 && fault.trigger.first <= fault.trigger.last, where,
          "the commands it hits are counted from 1");
  Require(!fault.effect.data || IsReadCommand(fault.command), where,
          "replacement data is only for read commands");
  // Each effect value is optional, and an empty std::optional compares unequal to 0. These three
  // checks therefore pass an absent value and refuse only a present zero.
  Require(fault.effect.refuse_status != std::uint8_t{0}, where, "a refusal needs a non-zero status");
  // Status 0 is "pending": a request left with it would never end.
  Require(fault.effect.status != std::uint8_t{0}, where, "a request must end with a non-zero status");
  Require(fault.effect.host_status != std::uint8_t{0}, where, "a transport error needs a non-zero host status");
}

void ValidateDevice(const DeviceConfig& device, const std::string& where) {
  Require(device.vendor.size() <= kVendorLength, where + ".vendor", "more than 8 bytes");
  Require(device.product.size() <= kProductLength, where + ".product", "more than 16 bytes");
  Require(device.revision.size() <= kRevisionLength, where + ".revision", "more than 4 bytes");
  // new_revision later replaces the INQUIRY revision, so it has the same 4-byte limit.
  if (device.zeb) {
    ValidateZeb(*device.zeb, where);
    Require(!device.zeb->new_revision || device.zeb->new_revision->size() <= kRevisionLength,
            where + ".new_revision", "more than 4 bytes");
  }
  for (std::size_t i = 0; i < device.faults.size(); ++i) {
    ValidateFault(device.faults[i], where + ".faults[" + std::to_string(i) + "]");
  }
}

}  // namespace

ZebConfig ZebConfig::Default() {
  ZebConfig zeb;
  // Block 7 is 128 zero bytes with 'Y' at offset 7 and six identifier bytes at offsets 122 to 127.
  // These are the same places the JSON vendor_setting and device_id_pairs fields overlay.
  std::vector<std::uint8_t> block7(128, 0x00);
  block7[7] = 'Y';
  const std::uint8_t id_pairs[] = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
  std::copy(std::begin(id_pairs), std::end(id_pairs), block7.begin() + 122);
  zeb.vendor_blocks.emplace(7, std::move(block7));
  return zeb;
}

DeviceConfig DeviceConfig::Zeb(std::uint8_t target) {
  DeviceConfig device = Device(target, aspi::DTYPE_CDROM, "ZEB", "DVD-RW ZD-B16", "B360");
  device.zeb = ZebConfig::Default();
  return device;
}

DeviceConfig DeviceConfig::CdRom(std::uint8_t target) {
  return Device(target, aspi::DTYPE_CDROM, "GENERIC", "CD-ROM DRIVE", "1.00");
}

DeviceConfig DeviceConfig::Disk(std::uint8_t target) {
  return Device(target, kPeripheralDisk, "GENERIC", "HARD DISK", "1.00");
}

Config Config::Default() {
  Config config;
  config.adapters.push_back({.devices = {DeviceConfig::Zeb(0)}});
  return config;
}

void Validate(const Config& config) {
  // The adapter count is reported in a single byte.
  Require(config.adapters.size() <= 255, "adapters", "more than 255 adapters");
  for (std::size_t a = 0; a < config.adapters.size(); ++a) {
    const std::string where = "adapters[" + std::to_string(a) + "]";
    // Targets must be unique only within one adapter; the same target on two adapters is allowed.
    std::set<std::uint8_t> targets;
    const auto& devices = config.adapters[a].devices;
    for (std::size_t d = 0; d < devices.size(); ++d) {
      const std::string device_where = where + ".devices[" + std::to_string(d) + "]";
      Require(targets.insert(devices[d].target).second, device_where + ".target",
              "two devices on one target");
      ValidateDevice(devices[d], device_where);
    }
  }
}

}  // namespace emu
