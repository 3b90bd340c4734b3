// One SCSI command as a device receives it, and the device's answer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "emu/command_kind.h"
#include "emu/sense.h"

namespace emu {

// Big-endian fields of the vendor-unique commands' descriptor blocks.
inline constexpr std::size_t kCdbBlockNumber = 5;  // 16 bits
inline constexpr std::size_t kCdbLength16 = 7;     // 16 bits
inline constexpr std::size_t kCdbAddress = 4;      // 32 bits
inline constexpr std::size_t kCdbLength32 = 8;     // 32 bits

struct Command {
  CommandKind kind = CommandKind::kOther;
  std::span<const std::uint8_t> cdb;       // 12 bytes
  std::span<const std::uint8_t> data_out;  // the data phase of a write command
};

// A device either completes a command, with data for a read, or reports CHECK
// CONDITION with sense and transfers nothing.
struct Answer {
  std::optional<Sense> sense;
  std::vector<std::uint8_t> data;

  static Answer Good() { return {}; }
  static Answer Data(std::vector<std::uint8_t> bytes) { return {std::nullopt, std::move(bytes)}; }
  static Answer Check(Sense sense) { return {sense, {}}; }
};

}  // namespace emu
