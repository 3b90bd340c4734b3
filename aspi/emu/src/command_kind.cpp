/*
 * Maps command descriptor blocks to a CommandKind by operation code, and for F3h by its group and
 * operation bytes, and maps kinds to and from their configuration names. kNames is indexed by the
 * enum value, so its order must match CommandKind, with "any" last.
 */
#include "emu/command_kind.h"

#include <array>

namespace emu {
namespace {

constexpr std::uint8_t kOpTestUnitReady = 0x00;
constexpr std::uint8_t kOpInquiry = 0x12;
constexpr std::uint8_t kOpStartStop = 0x1B;
constexpr std::uint8_t kOpPreventAllow = 0x1E;
constexpr std::uint8_t kOpVendor = 0xF3;

// The vendor-unique commands: F3h, then a group byte and an operation byte.
struct VendorCommand {
  std::uint8_t group;
  std::uint8_t operation;
  CommandKind kind;
};

// Each group and operation pair appears once, so the first match is the only one; an unlisted pair
// classifies as kOther.
constexpr std::array kVendorCommands{
    VendorCommand{0x0E, 0x02, CommandKind::kReadModelInfo},
    VendorCommand{0x0E, 0x10, CommandKind::kReadFlashSize},
    VendorCommand{0x0F, 0x00, CommandKind::kReadVendorHeader},
    VendorCommand{0x0F, 0x02, CommandKind::kReadVendorBlock},
    VendorCommand{0x0F, 0x01, CommandKind::kWriteVendorBlock},
    VendorCommand{0x0F, 0x82, CommandKind::kWriteFlashBlock},
    VendorCommand{0x0F, 0x80, CommandKind::kProgramFlash},
    VendorCommand{0x0F, 0x83, CommandKind::kEndFlash},
};

// One entry more than kCommandKindCount, so kAny has a name although it counts as no kind.
constexpr std::array<std::string_view, kCommandKindCount + 1> kNames{
    "inquiry",
    "test_unit_ready",
    "start_stop",
    "prevent_removal",
    "read_model_info",
    "read_flash_size",
    "read_vendor_header",
    "read_vendor_block",
    "write_vendor_block",
    "write_flash_block",
    "program_flash",
    "end_flash",
    "other",
    "any",
};

}  // namespace

CommandKind ClassifyCommand(std::span<const std::uint8_t> cdb) {
  // Fewer than 3 bytes gives kOther for every operation code, since the vendor check reads bytes 1
  // and 2.
  if (cdb.size() < 3) return CommandKind::kOther;
  switch (cdb[0]) {
    case kOpTestUnitReady:
      return CommandKind::kTestUnitReady;
    case kOpInquiry:
      return CommandKind::kInquiry;
    case kOpStartStop:
      return CommandKind::kStartStop;
    case kOpPreventAllow:
      return CommandKind::kPreventRemoval;
    case kOpVendor:
      for (const VendorCommand& command : kVendorCommands) {
        if (cdb[1] == command.group && cdb[2] == command.operation) return command.kind;
      }
      return CommandKind::kOther;
    default:
      return CommandKind::kOther;
  }
}

// No range check: only enum values from kInquiry through kAny are valid indices.
std::string_view CommandKindName(CommandKind kind) { return kNames[static_cast<std::size_t>(kind)]; }

std::optional<CommandKind> CommandKindFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // The index becomes the enum value, e.g. "any" at index 13 gives kAny; an unknown name gives
    // none.
    if (kNames[i] == name) return static_cast<CommandKind>(i);
  }
  return std::nullopt;
}

// Only these kinds answer with data from the drive; the others, and kOther, answer with none.
bool IsReadCommand(CommandKind kind) {
  switch (kind) {
    case CommandKind::kInquiry:
    case CommandKind::kReadModelInfo:
    case CommandKind::kReadFlashSize:
    case CommandKind::kReadVendorHeader:
    case CommandKind::kReadVendorBlock:
      return true;
    default:
      return false;
  }
}

bool IsWriteCommand(CommandKind kind) {
  // Program flash and end flash carry no data phase, so only the two write kinds count.
  return kind == CommandKind::kWriteVendorBlock || kind == CommandKind::kWriteFlashBlock;
}

}  // namespace emu
