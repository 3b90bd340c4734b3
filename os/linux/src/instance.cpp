// Single instance on Linux: the running instance listens on an abstract Unix
// socket named from the title and the user; a later start connects, asks it to
// come forward and ends. The socket vanishes with the process, so a crashed
// instance leaves nothing behind that could block the next start.
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "os/linux_system.h"

namespace os {
namespace {

constexpr std::string_view kActivateRequest = "activate";
// How long the running instance waits for a connected start to send its request.
constexpr timeval kRequestTimeout{.tv_sec = 1, .tv_usec = 0};

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  FileDescriptor& operator=(FileDescriptor&&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) close(fd_);
  }
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

struct SocketAddress {
  sockaddr_un address{};
  socklen_t length = 0;
};

// The abstract name (leading zero byte) holds the user, so that each user has an
// instance of their own; a title too long for the address is cut.
SocketAddress InstanceAddress(std::string_view title) {
  const std::string name = "zeb-ondrel-instance/" + std::to_string(geteuid()) + "/" + std::string(title);
  SocketAddress result;
  result.address.sun_family = AF_UNIX;
  const std::size_t length = std::min(name.size(), sizeof(result.address.sun_path) - 1);
  std::memcpy(result.address.sun_path + 1, name.data(), length);
  result.length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + length);
  return result;
}

FileDescriptor UnixSocket() { return FileDescriptor(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)); }

// Only a process of the same user counts, on either side of the connection.
bool PeerIsSameUser(const FileDescriptor& connection) {
  ucred credentials{};
  socklen_t length = sizeof(credentials);
  return getsockopt(connection.get(), SOL_SOCKET, SO_PEERCRED, &credentials, &length) == 0 &&
         credentials.uid == geteuid();
}

bool ReceivesActivateRequest(const FileDescriptor& connection) {
  if (setsockopt(connection.get(), SOL_SOCKET, SO_RCVTIMEO, &kRequestTimeout,
                 sizeof(kRequestTimeout)) != 0) {
    return false;
  }
  char request[kActivateRequest.size()] = {};
  const ssize_t received = recv(connection.get(), request, sizeof(request), MSG_WAITALL);
  return received == static_cast<ssize_t>(sizeof(request)) &&
         std::string_view(request, sizeof(request)) == kActivateRequest;
}

class SocketInstanceMarker : public InstanceMarker {
 public:
  SocketInstanceMarker(FileDescriptor listener, FileDescriptor stop, std::function<void()> on_activate)
      : listener_(std::move(listener)),
        stop_(std::move(stop)),
        on_activate_(std::move(on_activate)),
        thread_([this] { Serve(); }) {}

  ~SocketInstanceMarker() override {
    const std::uint64_t one = 1;
    // An eventfd write of 1 cannot fail short of an overflow no one causes here.
    [[maybe_unused]] const ssize_t written = write(stop_.get(), &one, sizeof(one));
    thread_.join();
  }

 private:
  void Serve() {
    for (;;) {
      pollfd events[2] = {{listener_.get(), POLLIN, 0}, {stop_.get(), POLLIN, 0}};
      if (poll(events, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (events[1].revents != 0) return;
      if ((events[0].revents & POLLIN) != 0) Answer();
    }
  }

  void Answer() {
    const FileDescriptor connection(accept4(listener_.get(), nullptr, nullptr, SOCK_CLOEXEC));
    if (connection.valid() && PeerIsSameUser(connection) && ReceivesActivateRequest(connection)) {
      on_activate_();
    }
  }

  FileDescriptor listener_;
  FileDescriptor stop_;
  std::function<void()> on_activate_;
  std::thread thread_;  // last: starts once everything it uses is in place
};

}  // namespace

bool LinuxSystem::ActivateRunningInstance(std::string_view title) {
  const FileDescriptor connection = UnixSocket();
  if (!connection.valid()) return false;
  const SocketAddress address = InstanceAddress(title);
  if (connect(connection.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0) {
    return false;
  }
  if (!PeerIsSameUser(connection)) return false;
  // The request stays in the socket for the running instance even once we are gone.
  [[maybe_unused]] const ssize_t sent =
      send(connection.get(), kActivateRequest.data(), kActivateRequest.size(), MSG_NOSIGNAL);
  return true;
}

std::unique_ptr<InstanceMarker> LinuxSystem::MarkRunningInstance(std::string_view title,
                                                                 std::function<void()> on_activate) {
  FileDescriptor listener = UnixSocket();
  FileDescriptor stop(eventfd(0, EFD_CLOEXEC));
  if (!listener.valid() || !stop.valid()) return nullptr;
  const SocketAddress address = InstanceAddress(title);
  if (bind(listener.get(), reinterpret_cast<const sockaddr*>(&address.address), address.length) != 0 ||
      listen(listener.get(), SOMAXCONN) != 0) {
    return nullptr;
  }
  return std::make_unique<SocketInstanceMarker>(std::move(listener), std::move(stop), std::move(on_activate));
}

}  // namespace os
