// ondrel-sim's own runs: the program loads the emulated manager with the
// scenario's drives.
#include "emulated_manager.h"
#include "runner.h"

namespace sim {

RunResult RunScenario(const nlohmann::json& scenario) {
  const Scenario parsed = ParseScenario(scenario);
  EmulatedManager manager(parsed.emulator);
  return Run(parsed, manager);
}

RunResult RunScenarioFile(const std::string& path) {
  return RunFile(path, [](const nlohmann::json& scenario) { return RunScenario(scenario); });
}

}  // namespace sim
