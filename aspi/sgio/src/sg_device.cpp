#include "aspi/sgio/sg_device.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

#include "aspi/sgio/sg_exchange.h"

namespace aspi::sgio {
namespace {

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
    return ::poll(&reply, 1, -1) < 0 ? errno : 0;
  }

  int Collect(sg_io_hdr_t& header) override { return ErrorOf(::read(fd_, &header, sizeof(header)), sizeof(header)); }

 private:
  int fd_;
};

class SgDevice final : public ScsiDevice {
 public:
  explicit SgDevice(int fd) : file_(fd) {}
  PassThroughResult Execute(const PassThroughRequest& request) override { return Exchange(file_, request); }

 private:
  SgFile file_;
};

}  // namespace

OpenResult SgDeviceOpener::Open(const std::filesystem::path& node) {
  const int fd = ::open(node.c_str(), O_RDWR | O_EXCL | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return OpenResult{nullptr, errno};
  return OpenResult{std::make_unique<SgDevice>(fd), 0};
}

}  // namespace aspi::sgio
