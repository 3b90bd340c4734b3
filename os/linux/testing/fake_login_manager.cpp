/*
 * Stands in for the login manager in tests. It starts a private dbus-daemon and points
 * DBUS_SYSTEM_BUS_ADDRESS at it, so sd_bus_open_system reaches that daemon. It then owns the
 * manager's name there and serves Reboot, CanReboot and Inhibit from its own thread. Each call is
 * recorded under mutex_, and the test reads the records back through the accessors. Inhibit hands
 * out a pipe's write end and keeps the read end, so a test can see whether the code under test
 * still holds its lock. The destructor undoes these steps: it stops the thread, closes the bus and
 * kept ends, ends the daemon, clears the variable and removes the directory.
 */
#include "fake_login_manager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>

// Passed to posix_spawnp so that the daemon inherits this process's environment.
extern char** environ;

namespace os::testing {
namespace {

constexpr const char* kService = "org.freedesktop.login1";
constexpr const char* kObject = "/org/freedesktop/login1";
constexpr const char* kInterface = "org.freedesktop.login1.Manager";
// How long Serve waits for bus traffic before it looks at stopping_ again: 50 ms.
constexpr std::uint64_t kServiceWaitMicroseconds = 50'000;
// How long WaitUntilReleased waits on each kept pipe end for its hang-up.
constexpr int kReleaseWaitMilliseconds = 5'000;

// Anyone may own names and call anything on this bus.
std::string BusConfiguration(const std::string& socket) {
  // The bus listens on a socket inside the test's temporary directory, so remove_all in the
  // destructor removes it too.
  return "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
         "<busconfig>\n"
         "  <listen>unix:path=" +
         socket +
         "</listen>\n"
         "  <auth>EXTERNAL</auth>\n"
         "  <policy context=\"default\">\n"
         "    <allow user=\"*\"/>\n"
         "    <allow own=\"*\"/>\n"
         "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
         "    <allow receive_sender=\"*\"/>\n"
         "  </policy>\n"
         "</busconfig>\n";
}

// Every setup step goes through this, so a failure ends construction with an exception that names
// the step.
void Require(bool condition, const std::string& what) {
  if (!condition) throw std::runtime_error("fake login manager: " + what);
}

}  // namespace

// Static sd-bus callbacks; self is the FakeLoginManager passed when the vtable was added.
struct FakeLoginManager::Methods {
  static int Reboot(sd_bus_message* call, void* self, sd_bus_error* error);
  static int CanReboot(sd_bus_message* call, void* self, sd_bus_error* error);
  static int Inhibit(sd_bus_message* call, void* self, sd_bus_error* error);
  static const sd_bus_vtable* Table();
};

// The order matters: the daemon must run and the variable must be set before sd_bus_open_system,
// and the object and name must be in place before Serve starts answering.
FakeLoginManager::FakeLoginManager(std::string can_reboot) : can_reboot_(std::move(can_reboot)) {
  StartBusDaemon();
  Require(sd_bus_open_system(&bus_) >= 0, "cannot connect to the private bus");
  Require(sd_bus_add_object_vtable(bus_, nullptr, kObject, kInterface, Methods::Table(), this) >= 0,
          "cannot serve the manager object");
  Require(sd_bus_request_name(bus_, kService, 0) >= 0, "cannot own the login manager's name");
  service_ = std::thread([this] { Serve(); });
}

// Serve sees stopping_ within one 50 ms wait, so the join ends; only then is the bus closed,
// because Serve uses it until that point.
FakeLoginManager::~FakeLoginManager() {
  stopping_ = true;
  if (service_.joinable()) service_.join();
  sd_bus_flush_close_unref(bus_);
  for (const int end : inhibitor_ends_) close(end);
  if (daemon_pid_ > 0) {
    kill(daemon_pid_, SIGTERM);
    waitpid(daemon_pid_, nullptr, 0);
  }
  // After this, later system-bus connections in the process no longer reach this daemon's address.
  unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

// dbus-daemon prints its address once it listens: reading it is the wait.
void FakeLoginManager::StartBusDaemon() {
  // mkdtemp replaces the X's and creates a unique directory.
  char directory_template[] = "/tmp/ondrel-login-manager-XXXXXX";
  Require(mkdtemp(directory_template) != nullptr, "cannot make a directory");
  directory_ = directory_template;
  const std::string config = directory_ + "/bus.conf";
  std::ofstream(config) << BusConfiguration(directory_ + "/system_bus_socket");

  // The daemon writes its address to the pipe's write end, whose number is passed on its command
  // line; the child closes the read end.
  int address_pipe[2];
  Require(pipe(address_pipe) == 0, "cannot make a pipe");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addclose(&actions, address_pipe[0]);
  // Its complaints about resource limits it may not raise are of no interest here.
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  std::string config_argument = "--config-file=" + config;
  std::string address_argument = "--print-address=" + std::to_string(address_pipe[1]);
  char* arguments[] = {const_cast<char*>("dbus-daemon"), config_argument.data(),
                       const_cast<char*>("--nofork"),    const_cast<char*>("--nopidfile"),
                       address_argument.data(),          nullptr};
  const int spawned =
      posix_spawnp(&daemon_pid_, "dbus-daemon", &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the write end must close here, or the read below would never see end of
  // file if the daemon exited without writing.
  close(address_pipe[1]);
  // A daemon_pid_ of -1 marks that no daemon runs; the destructor signals and waits only for a
  // positive pid.
  if (spawned != 0) daemon_pid_ = -1;
  Require(spawned == 0, "cannot start dbus-daemon");

  // Reads one byte at a time up to the first newline, so nothing past the address line is taken
  // from the pipe.
  std::string address;
  char c = 0;
  while (read(address_pipe[0], &c, 1) == 1 && c != '\n') address.push_back(c);
  close(address_pipe[0]);
  Require(!address.empty(), "dbus-daemon gave no address");
  // The third argument 1 overwrites any existing value, so both this object and the code under
  // test reach this daemon.
  setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
}

void FakeLoginManager::Serve() {
  while (!stopping_) {
    // sd_bus_process returns a positive value while it handled something, so queued work is
    // drained before waiting again.
    if (sd_bus_process(bus_, nullptr) > 0) continue;
    sd_bus_wait(bus_, kServiceWaitMicroseconds);
  }
}

void FakeLoginManager::RefuseReboot() {
  const std::lock_guard lock(mutex_);
  refuse_reboot_ = true;
}

// Holds one entry per Reboot call, true when the call was interactive.
std::vector<bool> FakeLoginManager::Reboots() const {
  const std::lock_guard lock(mutex_);
  return reboots_;
}

int FakeLoginManager::CanRebootCalls() const {
  const std::lock_guard lock(mutex_);
  return can_reboot_calls_;
}

std::vector<FakeLoginManager::Inhibition> FakeLoginManager::Inhibitions() const {
  const std::lock_guard lock(mutex_);
  return inhibitions_;
}

// A pipe's read end reports a hang-up once every write end is closed.
bool FakeLoginManager::InhibitorHeld() const {
  const std::lock_guard lock(mutex_);
  for (const int end : inhibitor_ends_) {
    pollfd state{end, POLLIN, 0};
    if (poll(&state, 1, 0) == 0 || (state.revents & POLLHUP) == 0) return true;
  }
  return false;
}

// True only when every kept end hangs up within its own 5 s wait; with no inhibitions, it is true
// at once.
bool FakeLoginManager::WaitUntilReleased() const {
  const std::lock_guard lock(mutex_);
  for (const int end : inhibitor_ends_) {
    pollfd state{end, POLLIN, 0};
    if (poll(&state, 1, kReleaseWaitMilliseconds) <= 0 || (state.revents & POLLHUP) == 0)
      return false;
  }
  return true;
}

int FakeLoginManager::Methods::Reboot(sd_bus_message* call, void* self, sd_bus_error* error) {
  auto& manager = *static_cast<FakeLoginManager*>(self);
  int interactive = 0;
  // A negative return makes sd-bus answer the caller with an error.
  if (sd_bus_message_read(call, "b", &interactive) < 0) return -EINVAL;
  const std::lock_guard lock(manager.mutex_);
  // The call is recorded before refuse_reboot_ is checked, so a refused reboot still appears in
  // Reboots.
  manager.reboots_.push_back(interactive != 0);
  if (manager.refuse_reboot_) {
    return sd_bus_error_set(error, "org.freedesktop.DBus.Error.AccessDenied", "not allowed");
  }
  return sd_bus_reply_method_return(call, nullptr);
}

int FakeLoginManager::Methods::CanReboot(sd_bus_message* call, void* self,
                                         sd_bus_error* /*error*/) {
  auto& manager = *static_cast<FakeLoginManager*>(self);
  const std::lock_guard lock(manager.mutex_);
  // Counts each query and answers with the string given at construction, for example "challenge".
  ++manager.can_reboot_calls_;
  return sd_bus_reply_method_return(call, "s", manager.can_reboot_.c_str());
}

// Hands out the write end of a pipe and keeps the read end to watch it.
int FakeLoginManager::Methods::Inhibit(sd_bus_message* call, void* self, sd_bus_error* /*error*/) {
  auto& manager = *static_cast<FakeLoginManager*>(self);
  const char* what = nullptr;
  const char* who = nullptr;
  const char* why = nullptr;
  const char* mode = nullptr;
  if (sd_bus_message_read(call, "ssss", &what, &who, &why, &mode) < 0) return -EINVAL;
  int ends[2];
  // O_CLOEXEC keeps both ends out of processes spawned later.
  if (pipe2(ends, O_CLOEXEC) != 0) return -errno;
  {
    const std::lock_guard lock(manager.mutex_);
    manager.inhibitions_.push_back({what, who, why, mode});
    manager.inhibitor_ends_.push_back(ends[0]);
  }
  // sd-bus sends its own duplicate of the descriptor, so closing ends[1] leaves the caller's copy
  // as the only write end.
  const int replied = sd_bus_reply_method_return(call, "h", ends[1]);
  close(ends[1]);
  return replied;
}

const sd_bus_vtable* FakeLoginManager::Methods::Table() {
  // SD_BUS_VTABLE_UNPRIVILEGED lets any client call these methods. The table is static because
  // sd-bus keeps using it after registration.
  static const sd_bus_vtable table[] = {
      SD_BUS_VTABLE_START(0),
      SD_BUS_METHOD("Reboot", "b", "", &Methods::Reboot, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("CanReboot", "", "s", &Methods::CanReboot, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_METHOD("Inhibit", "ssss", "h", &Methods::Inhibit, SD_BUS_VTABLE_UNPRIVILEGED),
      SD_BUS_VTABLE_END,
  };
  return table;
}

}  // namespace os::testing
