// Real drives: the kernel's sg driver on /dev/sg* nodes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "aspi/pass_through/pass_through.h"

namespace aspi::sgio {

using pass_through::OsError;
using pass_through::PassThroughResult;

// What SG_IO reports for one command that reached the kernel.
struct SgIoReport {
  std::uint8_t status = 0;          // the SCSI status byte
  std::uint16_t host_status = 0;    // the kernel's host byte (DID_*)
  std::uint16_t driver_status = 0;  // the kernel's driver byte (DRIVER_*)
  std::int32_t residual = 0;
  std::size_t sense_length = 0;
};

// The report in the terms the manager judges: timeouts, unreachable targets and
// other host or driver errors apart from the SCSI status.
PassThroughResult FromSgIo(const SgIoReport& report);

// errno of a failed open or ioctl; ENODEV, ENXIO and ENOENT mean the device is gone.
OsError FromErrno(int error);

// Opens nodes read-write, exclusively and without waiting: a device that another
// program holds fails at once with EBUSY instead of blocking the program.
class SgDeviceOpener final : public pass_through::DeviceOpener {
 public:
  pass_through::OpenResult Open(const std::filesystem::path& node) override;
  std::string Explain(const OsError& error) const override;
};

}  // namespace aspi::sgio
