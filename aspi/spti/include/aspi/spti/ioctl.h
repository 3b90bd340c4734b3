// The Windows structures and control codes the SPTI manager sends, and those of
// the CD-ROM class driver's exclusive access that mingw-w64's headers lack.
#pragma once

#include <windows.h>
#include <winioctl.h>
#include <ntddscsi.h>

#include <cstddef>
#include <cstdint>

namespace aspi::spti {

// Exclusive access of the CD-ROM class driver (Windows Vista and later): while
// one handle holds the lock, the driver refuses other handles' commands.
inline constexpr std::uint32_t kIoctlCdromExclusiveAccess =
    CTL_CODE(FILE_DEVICE_CD_ROM, 0x0017, METHOD_BUFFERED, FILE_READ_ACCESS | FILE_WRITE_ACCESS);
inline constexpr std::uint32_t kExclusiveAccessLockDevice = 1;
inline constexpr std::uint32_t kCdromLockIgnoreVolume = 1;  // lock even with a file system mounted
inline constexpr std::size_t kExclusiveCallerLength = 64;

struct CdromExclusiveLock {
  std::uint32_t request_type;
  std::uint32_t flags;
  char caller_name[kExclusiveCallerLength];
};

// The sense area follows the request in the same buffer, at SenseInfoOffset.
inline constexpr std::size_t kSptdSenseRoom = 64;
struct SptdWithSense {
  SCSI_PASS_THROUGH_DIRECT sptd;
  std::uint8_t sense[kSptdSenseRoom];
};

}  // namespace aspi::spti
