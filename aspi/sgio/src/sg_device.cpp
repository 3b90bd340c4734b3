/*
 * Runs real drives through the sg driver. SgDeviceOpener opens a node and wraps its descriptor in
 * an SgDevice, which runs each command through Exchange on an SgFile. Exchange's SG_IO report goes
 * through FromSgIo, which sorts the host and driver bytes into a Delivery. Errno values go through
 * FromErrno, which marks the ones that mean the device is gone.
 */
#include "aspi/sgio/sg_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "aspi/sgio/sg_exchange.h"

namespace aspi::sgio {
namespace {

using pass_through::Delivery;
using pass_through::PassThroughRequest;

// The kernel's host byte and driver byte values (SG_IO host_status, driver_status).
constexpr std::uint16_t kDidNoConnect = 0x01;
constexpr std::uint16_t kDidTimeOut = 0x03;
constexpr std::uint16_t kDidBadTarget = 0x04;
constexpr std::uint16_t kDriverMask = 0x0f;  // the high bits are suggestions, not errors
constexpr std::uint16_t kDriverTimeout = 0x06;
constexpr std::uint16_t kDriverSense = 0x08;  // sense data came with the status: no error

// The checks run in order, so a driver timeout is reported as kTimedOut whatever the host byte
// says. Only the low four bits of the driver byte count, and kDriverSense alone is not an error.
Delivery DeliveryOf(const SgIoReport& report) {
  const std::uint16_t driver = report.driver_status & kDriverMask;
  if (report.host_status == kDidTimeOut || driver == kDriverTimeout) return Delivery::kTimedOut;
  if (report.host_status == kDidNoConnect || report.host_status == kDidBadTarget) return Delivery::kUnreachable;
  if (report.host_status != 0 || (driver != 0 && driver != kDriverSense)) return Delivery::kFailed;
  return Delivery::kDelivered;
}

// A read or write that moved fewer bytes than a full header is reported as EIO; a failed call
// gives errno.
int ErrorOf(ssize_t result, std::size_t expected) {
  if (result < 0) return errno;
  return static_cast<std::size_t>(result) == expected ? 0 : EIO;
}

// An open node, held until the device is destroyed. It is opened without
// blocking, so a read before the reply is there returns EAGAIN.
class SgFile final : public SgNode {
 public:
  explicit SgFile(int fd) : fd_(fd) {}
  SgFile(const SgFile&) = delete;
  SgFile& operator=(const SgFile&) = delete;
  ~SgFile() override { ::close(fd_); }

  int Submit(sg_io_hdr_t& header) override { return ErrorOf(::write(fd_, &header, sizeof(header)), sizeof(header)); }

  int AwaitReply() override {
    pollfd reply{fd_, POLLIN, 0};
    // The poll has no timeout of its own; the driver's command timeout is what ends the wait.
    return ::poll(&reply, 1, -1) < 0 ? errno : 0;
  }

  int Collect(sg_io_hdr_t& header) override { return ErrorOf(::read(fd_, &header, sizeof(header)), sizeof(header)); }

 private:
  int fd_;
};

class SgDevice final : public pass_through::ScsiDevice {
 public:
  explicit SgDevice(int fd) : file_(fd) {}
  PassThroughResult Execute(const PassThroughRequest& request) override { return Exchange(file_, request); }

 private:
  SgFile file_;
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
  // O_EXCL makes a node that another program holds fail with EBUSY, O_NONBLOCK keeps the open from
  // waiting for it, and O_CLOEXEC keeps the descriptor out of child processes.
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
