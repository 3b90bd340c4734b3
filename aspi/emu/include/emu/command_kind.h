// The kinds of command an emulated drive tells apart: one per command the program
// builds, and "other" for everything else. "any" is no kind of command but a
// fault's: it hits commands of every kind, counted together.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace emu {

enum class CommandKind : std::uint8_t {
  kInquiry,
  kTestUnitReady,
  kStartStop,
  kPreventRemoval,
  kReadModelInfo,
  kReadFlashSize,
  kReadVendorHeader,
  kReadVendorBlock,
  kWriteVendorBlock,
  kWriteFlashBlock,
  kProgramFlash,
  kEndFlash,
  kOther,
  kAny,
};

// The kinds a command can be (kAny is none of them).
inline constexpr std::size_t kCommandKindCount = static_cast<std::size_t>(CommandKind::kOther) + 1;

// Which kind a command descriptor block is, from its operation code and, for the
// vendor-unique commands, its sub-operation bytes.
CommandKind ClassifyCommand(std::span<const std::uint8_t> cdb);

// The kind's name in the configuration file and in printed logs ("write_flash_block", "any").
std::string_view CommandKindName(CommandKind kind);
std::optional<CommandKind> CommandKindFromName(std::string_view name);

// Kinds whose answer is data from the drive; only these take replacement data.
bool IsReadCommand(CommandKind kind);
// Kinds that carry data to the drive.
bool IsWriteCommand(CommandKind kind);

}  // namespace emu
