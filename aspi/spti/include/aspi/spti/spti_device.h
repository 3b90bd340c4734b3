// Real drives on Windows: SCSI pass-through (IOCTL_SCSI_PASS_THROUGH_DIRECT) on
// the CD-ROM devices \\.\CdRomN.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "aspi/pass_through/pass_through.h"
#include "aspi/spti/device_io.h"

namespace aspi::spti {

using pass_through::OsError;
using pass_through::PassThroughResult;

// What IOCTL_SCSI_PASS_THROUGH_DIRECT reported for one command.
struct SptiReport {
  std::uint32_t error = 0;        // the Win32 error of DeviceIoControl, 0 when it succeeded
  std::uint8_t scsi_status = 0;   // ScsiStatus
  std::uint32_t requested = 0;    // DataTransferLength as sent
  std::uint32_t transferred = 0;  // DataTransferLength as returned
  std::size_t sense_length = 0;   // SenseInfoLength as returned
};

// The report in the terms the manager judges: timeouts and unreachable targets
// apart from the SCSI status, like the Linux manager's.
PassThroughResult FromSpti(const SptiReport& report);

// The Win32 error of a failed open; a device path that no longer exists means
// the device is gone.
OsError FromWin32Error(std::uint32_t error);

// Opens a drive for commands and locks it for this process's exclusive use while
// the handle lives; a drive that another program holds locked is in use.
class SptiOpener final : public pass_through::DeviceOpener {
 public:
  explicit SptiOpener(DeviceSystem& system) : system_(system) {}
  pass_through::OpenResult Open(const std::filesystem::path& node) override;
  std::string Explain(const OsError& error) const override;

 private:
  DeviceSystem& system_;
};

}  // namespace aspi::spti
