// The run of a scenario, with whichever ASPI manager the program is to load.
#pragma once

#include <functional>
#include <string>

#include "scenario.h"
#include "sim/manager.h"
#include "sim/scenario_runner.h"

namespace sim {

RunResult Run(const Scenario& scenario, Manager& manager);

// Reads the scenario file and runs it; a ScenarioError names the file.
RunResult RunFile(const std::string& path, const std::function<RunResult(const nlohmann::json&)>& run);

}  // namespace sim
