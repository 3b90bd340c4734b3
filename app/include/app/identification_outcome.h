// How a drive identification ended, and what its device ID check found.
#pragma once

#include <cstdint>

namespace app {

enum class IdentificationEnd : std::uint8_t {
  kReady,         // no message: the drive is ready for Update
  kMessageShown,  // a message, and the program goes on
  kProgramEnded,  // a message, and the program ends
};

enum class IdCheckOutcome : std::uint8_t {
  kNotReached,          // identification ended before the check
  kAccepted,            // the drive's ID bytes equal the package's
  kAcceptedByOverride,  // they differ, and the package's IdOverride lets the drive go on
  kRefused,             // they differ: "Your device is not allowed…", and the program ends
  // The comparison is skipped, the drive accepted without a message, because:
  kSkippedBlockUnreadable,    // vendor block 7 could not be read again (with its message)
  kSkippedBlockTooShort,      // the drive's vendor block does not reach the ID pairs
  kSkippedDrivePairAbsent,    // an ID pair of the drive is absent
  kSkippedPackagePairAbsent,  // an ID pair of the package is absent
};

}  // namespace app
