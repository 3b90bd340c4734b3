#include "aspi/sgio/sg_device.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

namespace aspi::sgio {
namespace {

using pass_through::DataDirection;
using pass_through::Delivery;
using pass_through::PassThroughRequest;

// The kernel's host byte and driver byte values (SG_IO host_status, driver_status).
constexpr std::uint16_t kDidNoConnect = 0x01;
constexpr std::uint16_t kDidTimeOut = 0x03;
constexpr std::uint16_t kDidBadTarget = 0x04;
constexpr std::uint16_t kDriverMask = 0x0f;  // the high bits are suggestions, not errors
constexpr std::uint16_t kDriverTimeout = 0x06;
constexpr std::uint16_t kDriverSense = 0x08;  // sense data came with the status: no error

Delivery DeliveryOf(const SgIoReport& report) {
  const std::uint16_t driver = report.driver_status & kDriverMask;
  if (report.host_status == kDidTimeOut || driver == kDriverTimeout) return Delivery::kTimedOut;
  if (report.host_status == kDidNoConnect || report.host_status == kDidBadTarget) return Delivery::kUnreachable;
  if (report.host_status != 0 || (driver != 0 && driver != kDriverSense)) return Delivery::kFailed;
  return Delivery::kDelivered;
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() { ::close(fd_); }
  int get() const { return fd_; }

 private:
  int fd_;
};

int SgDirection(DataDirection direction) {
  switch (direction) {
    case DataDirection::kIn:
      return SG_DXFER_FROM_DEV;
    case DataDirection::kOut:
      return SG_DXFER_TO_DEV;
    case DataDirection::kNone:
      break;
  }
  return SG_DXFER_NONE;
}

class SgDevice final : public pass_through::ScsiDevice {
 public:
  explicit SgDevice(int fd) : fd_(fd) {}

  PassThroughResult Execute(const PassThroughRequest& request) override {
    sg_io_hdr_t io{};
    io.interface_id = 'S';
    io.dxfer_direction = SgDirection(request.direction);
    io.cmd_len = static_cast<unsigned char>(request.cdb.size());
    // The kernel only reads the command bytes; the field is not declared const.
    io.cmdp = const_cast<unsigned char*>(request.cdb.data());
    io.dxfer_len = static_cast<unsigned int>(request.data.size());
    io.dxferp = request.data.empty() ? nullptr : request.data.data();
    io.mx_sb_len = static_cast<unsigned char>(std::min<std::size_t>(request.sense.size(), 255));
    io.sbp = request.sense.data();
    io.timeout = static_cast<unsigned int>(request.timeout.count());

    // No retry on EINTR: the command may already have reached the drive.
    if (::ioctl(fd_.get(), SG_IO, &io) < 0) return PassThroughResult{.os_error = FromErrno(errno)};
    return FromSgIo({io.status, io.host_status, io.driver_status, io.resid, io.sb_len_wr});
  }

 private:
  FileDescriptor fd_;
};

}  // namespace

PassThroughResult FromSgIo(const SgIoReport& report) {
  return PassThroughResult{
      .delivery = DeliveryOf(report),
      .scsi_status = report.status,
      .residual = report.residual,
      .sense_length = report.sense_length,
  };
}

OsError FromErrno(int error) {
  return OsError{error, error == ENODEV || error == ENXIO || error == ENOENT};
}

pass_through::OpenResult SgDeviceOpener::Open(const std::filesystem::path& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_EXCL | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {nullptr, FromErrno(errno)};
  return {std::make_unique<SgDevice>(fd), {}};
}

std::string SgDeviceOpener::Explain(const OsError& error) const {
  if (error.device_gone) return "has gone away";
  switch (error.code) {
    case EBUSY:
      return "is in use by another program; its commands fail until that program lets go of it";
    case EACCES:
    case EPERM:
      return "cannot be opened for reading and writing; run as root or join the drive's group "
             "(usually cdrom)";
    default:
      return "cannot be used: " + std::system_category().message(error.code);
  }
}

}  // namespace aspi::sgio
