// Runs the real program from a scenario: the headless window backend with its
// virtual clock, the fake system layer and an ASPI manager in-process (the
// emulated one, or one the caller brings: sim/manager.h).
// The scenario and transcript formats are described in docs/ondrel-sim.md.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "sim/scenario_error.h"

namespace sim {

// One line of the transcript, its members in the order printed.
using Event = nlohmann::ordered_json;

struct RunResult {
  std::vector<Event> events;
  int exit_code = 0;

  // The events named event ("command", "message_box", ...), in order.
  std::vector<Event> Of(std::string_view event) const;
  // The transcript as printed: one compact JSON object a line.
  std::vector<std::string> Lines() const;
};

class Manager;

// All throw ScenarioError for a scenario that cannot be run as written.
// The program loads the emulated manager with the scenario's "emulator" drives:
RunResult RunScenario(const nlohmann::json& scenario);
RunResult RunScenarioFile(const std::string& path);
// The program loads the given manager; the scenario's "emulator" member is read
// but not used. The manager must outlive the run.
RunResult RunScenario(const nlohmann::json& scenario, Manager& manager);
RunResult RunScenarioFile(const std::string& path, Manager& manager);

}  // namespace sim
