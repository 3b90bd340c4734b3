// ondrel-kernel-drive UIO CONFIG: the user-space half of a TCMU backstore that
// makes the emulated ZEB drive a kernel SCSI device. UIO is the backstore's uio
// device ("uio0"); CONFIG the drive, in the emulated manager's configuration format
// or as the "emulator" member of an ondrel-sim scenario.
//
// SIGUSR1 marks the point from which the commands are the program's; SIGTERM ends
// the drive with its report on standard output: every command it saw, the mark,
// and the digest of its flash.
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <system_error>

#include <nlohmann/json.hpp>

#include "command_ring.h"
#include "emu/config_json.h"
#include "kernel_drive.h"

namespace {

emu::Config LoadDriveConfig(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error(path + ": cannot be read");
  const nlohmann::json text = nlohmann::json::parse(file);
  return emu::ParseConfig((text.contains("emulator") ? text["emulator"] : text).dump());
}

// The signals the drive answers, read from a descriptor instead of handlers.
class Signals {
 public:
  Signals() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGUSR1);
    sigaddset(&set_, SIGTERM);
    if (sigprocmask(SIG_BLOCK, &set_, nullptr) != 0 || (fd_ = signalfd(-1, &set_, SFD_NONBLOCK | SFD_CLOEXEC)) < 0) {
      throw std::system_error(errno, std::generic_category(), "cannot take the signals");
    }
  }
  ~Signals() { close(fd_); }
  Signals(const Signals&) = delete;
  Signals& operator=(const Signals&) = delete;

  int fd() const { return fd_; }
  bool terminated() const { return terminated_; }

  // Marks the drive's log for each SIGUSR1 that came in; notes a SIGTERM.
  void Take(kernel_drive::KernelDrive& drive) {
    signalfd_siginfo info{};
    while (read(fd_, &info, sizeof info) == sizeof info) {
      if (info.ssi_signo == SIGUSR1) drive.Mark();
      if (info.ssi_signo == SIGTERM) terminated_ = true;
    }
  }

 private:
  sigset_t set_{};
  int fd_ = -1;
  bool terminated_ = false;
};

void Serve(kernel_drive::CommandRing& ring, kernel_drive::KernelDrive& drive, Signals& signals) {
  // A mark asked for before a command is queued comes before it in the log.
  const auto execute = [&](const kernel_drive::TargetCommand& command) {
    signals.Take(drive);
    return drive.Execute(command);
  };
  ring.ServeQueued(execute);
  std::array<pollfd, 2> watched{{{ring.fd(), POLLIN, 0}, {signals.fd(), POLLIN, 0}}};
  while (!signals.terminated()) {
    if (poll(watched.data(), watched.size(), -1) < 0) {
      if (errno == EINTR) continue;
      throw std::system_error(errno, std::generic_category(), "poll");
    }
    signals.Take(drive);
    if ((watched[0].revents & POLLIN) == 0) continue;
    ring.TakeEvent();
    ring.ServeQueued(execute);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: ondrel-kernel-drive UIO CONFIG\n";
    return 2;
  }
  try {
    Signals signals;
    kernel_drive::KernelDrive drive(kernel_drive::TheDrive(LoadDriveConfig(argv[2])));
    kernel_drive::CommandRing ring(argv[1]);
    Serve(ring, drive, signals);
    drive.Report(std::cout);
    return 0;
  } catch (const std::exception& error) {
    std::cerr << "kernel-drive: " << error.what() << '\n';
    return 1;
  }
}
