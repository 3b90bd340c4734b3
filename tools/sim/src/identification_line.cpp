/*
 * Registers a key and a line builder with the transcript. The key is the identified drive, or
 * null. The builder reads the program's identification results and the package's working fields
 * into one line, with the device ID check outcome by name.
 */
#include "identification_line.h"

#include "sim/hex.h"
#include "names.h"
#include "package/firmware_package.h"
#include "transcript.h"

namespace sim {
namespace {

using app::IdCheckOutcome;

constexpr Names<IdCheckOutcome, 8> kIdCheckNames{{
    {"not_reached", IdCheckOutcome::kNotReached},
    {"accepted", IdCheckOutcome::kAccepted},
    {"accepted_by_override", IdCheckOutcome::kAcceptedByOverride},
    {"refused", IdCheckOutcome::kRefused},
    {"skipped_vendor_block_unreadable", IdCheckOutcome::kSkippedBlockUnreadable},
    {"skipped_vendor_block_short", IdCheckOutcome::kSkippedBlockTooShort},
    {"skipped_drive_pair_absent", IdCheckOutcome::kSkippedDrivePairAbsent},
    {"skipped_package_pair_absent", IdCheckOutcome::kSkippedPackagePairAbsent},
}};

// A printable letter as text, anything else as its number.
Event Letter(std::uint8_t letter) {
  // Bytes 0x20 to 0x7E print as one-character strings, e.g. 0x41 as "A"; 0x00 prints as the number
  // 0.
  if (letter >= 0x20 && letter < 0x7F) return std::string(1, static_cast<char>(letter));
  return letter;
}

// IdentifiedDrive is read without a check, so the line is built only while it holds a drive.
Event IdentificationFields(const app::Program& program) {
  const package::WorkingFields& working = program.Package.Working();
  return Event{{"drive", *program.IdentifiedDrive},
               {"ModelLetter", Letter(program.ModelLetter)},
               {"FlashStart", working.FlashStart},
               {"FlashEnd", working.FlashEnd},
               {"BlockSize", working.BlockSize},
               {"PackageMode", working.PackageMode},
               {"FlashSize", working.FlashSize},
               {"ContainerPayloadLength", program.ContainerPayloadLength},
               {"DeviceId", Hex(program.DeviceId, true)},
               {"DeviceIdCheck", NameOf(kIdCheckNames, program.DeviceIdCheck, "other")}};
}

}  // namespace

void WatchIdentification(Transcript& transcript, const app::Program& program) {
  // The key is null while no drive is identified. The transcript gets the key and the builder as
  // functions, not values, so both read the program as it is when they are called.
  const auto key = [&program] {
    return program.IdentifiedDrive ? Event(*program.IdentifiedDrive) : Event(nullptr);
  };
  transcript.Watch("identification", key, [&program] { return IdentificationFields(program); });
}

}  // namespace sim
