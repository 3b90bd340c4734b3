// The demo from its start to its first window on a virtual X display, and the
// peak memory it has used by then: the program as the launcher starts it, in a
// private directory holding the emulated manager, with a single-instance namespace
// of its own (a user and network namespace where the system allows one), so that
// no running ZEB Ondrel is asked to come forward instead.
#include <X11/Xlib.h>
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "xvfb_display.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kWindowTimeoutMs = 30'000;

struct DisplayCloser {
  void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

// A private working directory (0700) holding the emulated manager as wnaspi32.so.
class WorkingDirectory {
 public:
  WorkingDirectory() {
    std::string pattern = (fs::temp_directory_path() / "zeb-ondrel-bench.XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("no private directory");
    path_ = pattern;
    fs::copy_file(ONDREL_EMU_LIBRARY, path_ / "wnaspi32.so");
  }
  ~WorkingDirectory() { fs::remove_all(path_); }
  WorkingDirectory(const WorkingDirectory&) = delete;
  WorkingDirectory& operator=(const WorkingDirectory&) = delete;
  const fs::path& Path() const { return path_; }

 private:
  fs::path path_;
};

// The environment of this process for the demo: its display and platform, the
// emulator's default drive, a runtime directory of its own.
std::vector<std::string> DemoEnvironment(const std::string& display, const fs::path& runtime) {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string_view text(*entry);
    const std::string_view name = text.substr(0, text.find('='));
    if (name == "DISPLAY" || name == "QT_QPA_PLATFORM" || name == "WAYLAND_DISPLAY" ||
        name == "XDG_RUNTIME_DIR" || name == "ONDREL_EMU_CONFIG") {
      continue;
    }
    environment.emplace_back(text);
  }
  environment.push_back("DISPLAY=" + display);
  environment.push_back("QT_QPA_PLATFORM=xcb");
  environment.push_back("XDG_RUNTIME_DIR=" + runtime.string());
  return environment;
}

// In the child, before exec: a user and network namespace of its own when the
// system allows one, the current user mapped to itself.
void IsolateSingleInstance(const char* uid_map) {
  if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) return;
  const int map = open("/proc/self/uid_map", O_WRONLY);
  if (map < 0) return;
  const ssize_t ignored = write(map, uid_map, std::strlen(uid_map));
  (void)ignored;
  close(map);
}

// Starts the demo; everything the child needs is prepared before the fork.
pid_t StartDemo(const fs::path& directory, const std::vector<std::string>& environment) {
  std::vector<char*> envp;
  for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  const std::string uid_map = std::to_string(geteuid()) + " " + std::to_string(geteuid()) + " 1\n";
  const std::string directory_text = directory.string();
  char* const argv[] = {const_cast<char*>(ONDREL_DEMO_PROGRAM), nullptr};
  const pid_t child = fork();
  if (child == 0) {
    IsolateSingleInstance(uid_map.c_str());
    if (chdir(directory_text.c_str()) == 0) execve(ONDREL_DEMO_PROGRAM, argv, envp.data());
    _exit(127);
  }
  return child;
}

// Waits until a top-level window is mapped; false after the timeout.
bool AwaitFirstWindow(Display* display) {
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(kWindowTimeoutMs);
  pollfd connection{ConnectionNumber(display), POLLIN, 0};
  for (;;) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == MapNotify && event.xmap.event == DefaultRootWindow(display)) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || poll(&connection, 1, static_cast<int>(left.count())) <= 0) return false;
  }
}

// Ends the demo and gives its peak memory in KiB.
long EndDemo(pid_t child) {
  kill(child, SIGTERM);
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  return usage.ru_maxrss;
}

void DemoStartUp(benchmark::State& state) {
  std::optional<XvfbDisplay> xvfb;
  try {
    xvfb.emplace();
  } catch (const std::exception& error) {
    state.SkipWithError(error.what());
    return;
  }
  const DisplayConnection display(XOpenDisplay(xvfb->Name().c_str()));
  if (!display) {
    state.SkipWithError("the virtual display does not answer");
    return;
  }
  XSelectInput(display.get(), DefaultRootWindow(display.get()), SubstructureNotifyMask);
  XSync(display.get(), False);
  const WorkingDirectory runtime;
  const std::vector<std::string> environment = DemoEnvironment(xvfb->Name(), runtime.Path());

  double total_ms = 0;
  long peak_kib = 0;
  for (auto _ : state) {
    const WorkingDirectory directory;
    const Clock::time_point start = Clock::now();
    const pid_t child = StartDemo(directory.Path(), environment);
    const bool shown = child > 0 && AwaitFirstWindow(display.get());
    const Clock::time_point shown_at = Clock::now();
    if (child > 0) peak_kib = std::max(peak_kib, EndDemo(child));
    if (!shown) {
      state.SkipWithError("the demo showed no window");
      return;
    }
    total_ms += std::chrono::duration<double, std::milli>(shown_at - start).count();
  }
  state.counters["ms to first window"] = total_ms / static_cast<double>(state.iterations());
  state.counters["peak memory MiB"] = static_cast<double>(peak_kib) / 1024.0;
}

BENCHMARK(DemoStartUp)->Name("demo start-up (Xvfb)")->Iterations(3)->Repetitions(5)
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace bench
