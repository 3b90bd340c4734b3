// Runs the real program from a scenario: the headless window backend with its
// virtual clock, the fake system layer and the emulated ASPI manager in-process.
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

// Both throw ScenarioError for a scenario that cannot be run as written.
RunResult RunScenario(const nlohmann::json& scenario);
RunResult RunScenarioFile(const std::string& path);

}  // namespace sim
