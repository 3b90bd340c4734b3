/*
 * Routes the program's requests to the run's manager through a static function that finds its tap
 * by a process-wide pointer, then writes the commands the manager recorded as "command" lines.
 */
#include "command_tap.h"

#include <stdexcept>

namespace sim {
namespace {

CommandTap* active_tap = nullptr;

}  // namespace

CommandTap::CommandTap(Manager& manager, Transcript& transcript)
    : manager_(manager), transcript_(transcript) {
  // Forward is a plain function pointer with no context, and the pointer is its only way to its
  // tap, so a second tap is refused.
  if (active_tap != nullptr) throw std::logic_error("a run is already tapping a manager in this process");
  active_tap = this;
}

CommandTap::~CommandTap() { active_tap = nullptr; }

aspi::SendCommandFn CommandTap::SendCommand() { return &CommandTap::Forward; }

std::uint32_t CommandTap::Forward(void* request) {
  // What the program showed before the command goes first.
  active_tap->transcript_.Flush();
  const std::uint32_t result = active_tap->manager_.SendCommand()(request);
  for (const Event& command : active_tap->manager_.TakeCommands()) {
    active_tap->transcript_.Add("command", command);
  }
  return result;
}

}  // namespace sim
