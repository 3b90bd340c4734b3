/*
 * Starts Xvfb with -displayfd pointing at the write end of a pipe, reads back the display number
 * it writes there once it accepts clients, and keeps the child's pid so the destructor can end it.
 * The constructor throws when the spawn fails or no number arrives, after ending and reaping any
 * server it started, so a constructed object always holds a running server and a ":N" name.
 */
#include "xvfb_display.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <stdexcept>

extern char** environ;

namespace bench {
namespace {

constexpr int kReadyTimeoutMs = 30'000;

// The display number Xvfb writes to the pipe once it accepts clients.
std::string ReadDisplayNumber(int pipe) {
  std::string number;
  pollfd ready{pipe, POLLIN, 0};
  // Each byte gets the whole timeout on its own; a timeout, a read error, end of file or the
  // newline ends the loop, and an empty result means Xvfb never got ready.
  while (poll(&ready, 1, kReadyTimeoutMs) == 1) {
    char c = 0;
    if (read(pipe, &c, 1) != 1 || c == '\n') break;
    number += c;
  }
  return number;
}

}  // namespace

XvfbDisplay::XvfbDisplay() {
  std::array<int, 2> pipe_ends{};
  if (pipe(pipe_ends.data()) != 0) throw std::runtime_error("no pipe for Xvfb");
  const std::string fd = std::to_string(pipe_ends[1]);
  const char* argv[] = {"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp", nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // Xvfb inherits only the write end it is told about; its stderr goes to /dev/null.
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", 0, 0);
  const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  // Once the parent has closed its write end, the read sees end of file if Xvfb exits without
  // naming a display, instead of waiting out the timeout.
  close(pipe_ends[1]);
  if (spawned != 0) {
    close(pipe_ends[0]);
    pid_ = -1;
    throw std::runtime_error("Xvfb could not be started");
  }
  const std::string number = ReadDisplayNumber(pipe_ends[0]);
  close(pipe_ends[0]);
  if (number.empty()) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    throw std::runtime_error("Xvfb did not become ready");
  }
  name_ = ":" + number;
}

XvfbDisplay::~XvfbDisplay() {
  // pid_ stays -1 only when the spawn failed; when the constructor throws, this destructor does
  // not run at all.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace bench
