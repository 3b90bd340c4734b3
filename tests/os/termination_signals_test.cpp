// Requests to end or stop the program on Linux: signals taken by the watch's
// thread. Each case runs in a child process of its own, since it changes the
// process's signal mask.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <thread>

#include "os/linux_system.h"

namespace os_test {
namespace {

using namespace std::chrono_literals;

constexpr int kReached = 0;
constexpr int kNotReached = 1;

// The child's wait status; body's result is its exit code.
int StatusOfChild(const std::function<int()>& body) {
  const pid_t child = fork();
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, WUNTRACED);
  if (WIFSTOPPED(status)) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  return status;
}

// Counts the watch's requests and lets the child wait for the next one.
class Requests {
 public:
  std::function<void()> Handler() {
    return [this] {
      const std::lock_guard lock(mutex_);
      ++count_;
      arrived_.notify_all();
    };
  }
  // Whether the count reaches n within a few seconds.
  bool Reach(int n) {
    std::unique_lock lock(mutex_);
    return arrived_.wait_for(lock, 10s, [&] { return count_ >= n; });
  }
  int Count() {
    const std::lock_guard lock(mutex_);
    return count_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  int count_ = 0;
};

// Waits until the watch has taken the signal off the process.
bool Taken(int signal) {
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  for (;;) {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, signal) == 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::yield();
  }
}

TEST(TerminationSignalsTest, EachRequestToEndReachesTheWatchAndEndsNothingByItself) {
  for (const int signal : {SIGTERM, SIGHUP, SIGINT, SIGQUIT}) {
    SCOPED_TRACE(strsignal(signal));
    const int status = StatusOfChild([signal] {
      os::BlockTerminationSignals();
      os::LinuxSystem system;
      Requests requests;
      const auto watch = system.WatchTermination(requests.Handler());
      if (watch == nullptr) return kNotReached;
      kill(getpid(), signal);
      return requests.Reach(1) ? kReached : kNotReached;
    });
    ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal";
    EXPECT_EQ(WEXITSTATUS(status), kReached);
  }
}

// As after "nohup", or the launcher's ignoring of INT and HUP.
TEST(TerminationSignalsTest, ASignalTheProgramStartedWithIgnoredStaysIgnored) {
  const int status = StatusOfChild([] {
    signal(SIGINT, SIG_IGN);
    os::BlockTerminationSignals();
    os::LinuxSystem system;
    Requests requests;
    const auto watch = system.WatchTermination(requests.Handler());
    kill(getpid(), SIGINT);
    kill(getpid(), SIGTERM);  // lower-numbered INT would be taken first
    return requests.Reach(1) && requests.Count() == 1 ? kReached : kNotReached;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), kReached);
}

TEST(TerminationSignalsTest, AStopRequestStopsTheProgramUnlessAShutdownInhibitorLives) {
  for (const bool inhibited : {false, true}) {
    SCOPED_TRACE(inhibited ? "inhibited" : "not inhibited");
    const int status = StatusOfChild([inhibited] {
      os::BlockTerminationSignals();
      os::LinuxSystem system;
      Requests requests;
      const auto watch = system.WatchTermination(requests.Handler());
      const auto inhibitor = inhibited ? system.InhibitShutdown("Writing new firmware to the drive") : nullptr;
      kill(getpid(), SIGTSTP);
      // The watch handles one signal after the other: once TERM has reached it,
      // it has decided about the stop request.
      if (!Taken(SIGTSTP)) return kNotReached;
      kill(getpid(), SIGTERM);
      return requests.Reach(1) ? kReached : kNotReached;
    });
    if (inhibited) {
      ASSERT_TRUE(WIFEXITED(status)) << "stopped";
      EXPECT_EQ(WEXITSTATUS(status), kReached);
    } else {
      EXPECT_TRUE(WIFSTOPPED(status));
    }
  }
}

TEST(TerminationSignalsTest, NothingIsWatchedWhenNoSignalWasBlocked) {
  os::LinuxSystem system;
  EXPECT_EQ(system.WatchTermination([] {}), nullptr);
}

}  // namespace
}  // namespace os_test
