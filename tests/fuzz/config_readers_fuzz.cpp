// The emulated drive's JSON configuration reader and ondrel-sim's scenario reader
// on any text: each either reads it or says what is wrong with it (ConfigError,
// ScenarioError); nothing else may escape, and nothing may crash.
#include <cstdint>
#include <string_view>

#include "emu/config_json.h"
#include "scenario.h"
#include "sim/scenario_error.h"
#include "sim/scenario_package.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    emu::ParseConfig(text);
  } catch (const emu::ConfigError&) {
  }

  // As ondrel-sim reads a scenario file before it runs it.
  try {
    const nlohmann::json scenario = sim::ScenarioJson(text);
    sim::ParseScenario(scenario);
    const sim::ScenarioPackage package(scenario);
  } catch (const sim::ScenarioError&) {
  }
  return 0;
}
