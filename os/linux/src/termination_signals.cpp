// Requests from outside to end or stop the program arrive as signals. They are
// blocked in every thread and taken by the watch's own thread from a signalfd,
// so that no signal interrupts the program thread in a drive command and the
// program itself decides when a request takes effect.
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <thread>
#include <utility>

#include "os/linux_system.h"
#include "stop_hold.h"

namespace os {
namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGTSTP};

bool StartedIgnored(int signal) {
  struct sigaction action {};
  return sigaction(signal, nullptr, &action) == 0 && action.sa_handler == SIG_IGN;
}

// Of the signals above, those blocked in the calling thread and not ignored: a
// blocked signal is queued even when it is ignored.
sigset_t BlockedHere() {
  sigset_t blocked;
  pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
  sigset_t watched;
  sigemptyset(&watched);
  for (const int signal : kSignals) {
    if (sigismember(&blocked, signal) == 1 && !StartedIgnored(signal)) sigaddset(&watched, signal);
  }
  return watched;
}

class SignalWatch : public TerminationWatch {
 public:
  SignalWatch(int signals, int stop, std::function<void()> on_request)
      : signals_(signals), stop_(stop), on_request_(std::move(on_request)), thread_([this] { Serve(); }) {}

  ~SignalWatch() override {
    const std::uint64_t one = 1;
    // An eventfd write of 1 cannot fail short of an overflow no one causes here.
    [[maybe_unused]] const ssize_t written = write(stop_, &one, sizeof(one));
    thread_.join();
    close(signals_);
    close(stop_);
  }
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

 private:
  void Serve() {
    for (;;) {
      pollfd events[2] = {{signals_, POLLIN, 0}, {stop_, POLLIN, 0}};
      if (poll(events, 2, -1) < 0) {
        if (errno == EINTR) continue;
        return;
      }
      if (events[1].revents != 0) return;
      signalfd_siginfo info{};
      if (read(signals_, &info, sizeof(info)) == static_cast<ssize_t>(sizeof(info))) Take(info.ssi_signo);
    }
  }

  // A stop request stops the whole program as SIGTSTP would, unless a firmware
  // write runs; the others ask the program to end.
  void Take(std::uint32_t signal) {
    if (signal != SIGTSTP) {
      on_request_();
    } else if (!stop_hold::Held()) {
      kill(getpid(), SIGSTOP);
    }
  }

  int signals_;
  int stop_;
  std::function<void()> on_request_;
  std::thread thread_;  // last: starts once everything it uses is in place
};

}  // namespace

void BlockTerminationSignals() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (const int signal : kSignals) {
    if (!StartedIgnored(signal)) sigaddset(&blocked, signal);
  }
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
}

std::unique_ptr<TerminationWatch> LinuxSystem::WatchTermination(std::function<void()> on_request) {
  const sigset_t watched = BlockedHere();
  if (sigisemptyset(&watched) == 1) return nullptr;
  const int signals = signalfd(-1, &watched, SFD_CLOEXEC);
  const int stop = eventfd(0, EFD_CLOEXEC);
  if (signals < 0 || stop < 0) {
    if (signals >= 0) close(signals);
    if (stop >= 0) close(stop);
    return nullptr;
  }
  return std::make_unique<SignalWatch>(signals, stop, std::move(on_request));
}

}  // namespace os
