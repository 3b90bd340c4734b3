// Configuration of the emulated ASPI manager: adapters, the devices on them and
// their faults. Config::Default() is the demo setup: one ZEB drive that accepts the
// sample firmware package.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "aspi/abi.h"
#include "emu/fault.h"
#include "emu/sense.h"

namespace emu {

// The limit keeps a configured flash (held twice: committed and staged) in memory.
inline constexpr std::uint32_t kMaxFlashSize = 64u * 1024 * 1024;
inline constexpr std::size_t kModelInfoLength = 84;
inline constexpr std::size_t kVendorHeaderLength = 50;
inline constexpr std::size_t kMaxVendorBlockLength = 0xFFFF;

// The parts of a device that only ZEB drives have: the vendor-unique commands.
struct ZebConfig {
  std::uint8_t model_letter = 'B';
  std::vector<std::uint8_t> model_info;  // up to 84 bytes; zero-padded, byte 0 is model_letter
  std::uint32_t flash_size = 0x200000;
  std::uint8_t flash_fill = 0xFF;
  std::uint32_t raw_id_base = 0x1FF000;     // 24 bits, vendor header bytes 39..41
  std::uint16_t vendor_block_length = 128;  // vendor header bytes 46..47
  std::vector<std::uint8_t> vendor_header;  // up to 50 bytes; the two fields above are laid over it
  std::map<std::uint16_t, std::vector<std::uint8_t>> vendor_blocks;
  // After a successful commit the drive restarts: this many commands are answered
  // with unit_attention_sense, and INQUIRY then reports new_revision (the old one when unset).
  std::optional<std::string> new_revision = "B361";
  std::uint32_t unit_attention_commands = 2;
  Sense unit_attention_sense = kSensePowerOnReset;

  static ZebConfig Default();
};

struct DeviceConfig {
  std::uint8_t target = 0;
  std::uint8_t peripheral_type = aspi::DTYPE_CDROM;
  std::string vendor;    // up to 8 bytes, blank-padded
  std::string product;   // up to 16 bytes, blank-padded
  std::string revision;  // up to 4 bytes, blank-padded
  bool medium_present = false;
  bool no_medium_is_good = false;             // TEST UNIT READY and START STOP UNIT succeed without a medium
  std::uint32_t becoming_ready_commands = 0;  // first such commands answer 2/04h/01h
  std::optional<ZebConfig> zeb;               // set: a ZEB drive answering the vendor-unique commands
  std::vector<Fault> faults;

  static DeviceConfig Zeb(std::uint8_t target);
  static DeviceConfig CdRom(std::uint8_t target);
  static DeviceConfig Disk(std::uint8_t target);
};

struct AdapterConfig {
  bool answers_inquiry = true;   // false: the host adapter inquiry fails with SS_INVALID_HA
  std::uint8_t max_targets = 8;  // HA_Unique[3]; 0 stands for 8 to the caller
  std::vector<DeviceConfig> devices;
};

struct Config {
  // GetASPI32SupportInfo: the adapter count (default: the number of adapters) and status.
  std::optional<std::uint8_t> reported_adapter_count;
  std::uint8_t support_status = 1;
  std::vector<AdapterConfig> adapters;  // adapter number = index

  static Config Default();
};

class ConfigError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Throws ConfigError naming the first field that cannot be emulated.
void Validate(const Config& config);

}  // namespace emu
