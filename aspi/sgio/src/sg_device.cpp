#include "aspi/sgio/sg_device.h"

#include <fcntl.h>
#include <scsi/sg.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace aspi::sgio {
namespace {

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

class SgDevice final : public ScsiDevice {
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
    if (::ioctl(fd_.get(), SG_IO, &io) < 0) return PassThroughResult{.os_error = errno};
    return PassThroughResult{
        .os_error = 0,
        .scsi_status = io.status,
        .host_status = io.host_status,
        .driver_status = io.driver_status,
        .residual = io.resid,
        .sense_length = io.sb_len_wr,
    };
  }

 private:
  FileDescriptor fd_;
};

}  // namespace

OpenResult SgDeviceOpener::Open(const std::filesystem::path& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_EXCL | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResult{nullptr, errno};
  return OpenResult{std::make_unique<SgDevice>(fd), 0};
}

}  // namespace aspi::sgio
