// The emulated drive's JSON configuration reader and ondrel-sim's scenario reader
// on any text: each either reads it or refuses it with its own error, whose
// message names the field at fault or says that the text is no JSON; nothing else
// may escape, and nothing may crash.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string_view>

#include "emu/config_json.h"
#include "scenario.h"
#include "sim/scenario_error.h"
#include "sim/scenario_package.h"

namespace {

void RequireClear(const std::exception& error, std::initializer_list<std::string_view> beginnings) {
  const std::string_view message = error.what();
  for (const std::string_view beginning : beginnings) {
    if (message.starts_with(beginning)) return;
  }
  std::fprintf(stderr, "config readers: an error that names nothing: %s\n", error.what());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    emu::ParseConfig(text);
  } catch (const emu::ConfigError& error) {
    RequireClear(error, {"config", "adapters", "not valid JSON: "});
  }

  // As ondrel-sim reads a scenario file before it runs it.
  try {
    const nlohmann::json scenario = sim::ScenarioJson(text);
    sim::ParseScenario(scenario);
    const sim::ScenarioPackage package(scenario);
  } catch (const sim::ScenarioError& error) {
    RequireClear(error, {"scenario", "not valid JSON: "});
  }
  return 0;
}
