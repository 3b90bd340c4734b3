#include "scenario_support.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sim_test {

RunResult RunFile(const std::string& name) {
  return sim::RunScenarioFile(std::string(ONDREL_SCENARIO_DIR) + "/" + name);
}

Json OneDriveScenario(const std::string& version_text, Json drive_fields) {
  drive_fields["target"] = 0;
  Json adapter;
  adapter["devices"] = Json::array({drive_fields});
  Json scenario;
  scenario["package"]["version_text"] = version_text;
  scenario["emulator"]["adapters"] = Json::array({adapter});
  return scenario;
}

std::vector<std::string> MessageTexts(const RunResult& result) {
  std::vector<std::string> texts;
  for (const Event& box : result.Of("message_box")) texts.push_back(box["text"]);
  return texts;
}

std::vector<std::string> CommandNames(const RunResult& result) {
  std::vector<std::string> names;
  for (const Event& command : result.Of("command")) names.push_back(command["name"]);
  return names;
}

Event Identification(const RunResult& result) {
  const std::vector<Event> lines = result.Of("identification");
  if (lines.empty()) {
    ADD_FAILURE() << "no identification in the transcript";
    return Event::object();
  }
  return lines.back();
}

Event LastControl(const RunResult& result, const std::string& control) {
  const std::vector<Event> lines = result.Of("control");
  const auto found =
      std::ranges::find_if(lines.rbegin(), lines.rend(),
                           [&control](const Event& line) { return line["control"] == control; });
  if (found == lines.rend()) {
    ADD_FAILURE() << "no line of " << control << " in the transcript";
    return Event::object();
  }
  return *found;
}

bool EverShown(const RunResult& result, const std::string& window) {
  for (const Event& line : result.Of("window")) {
    if (line["window"] == window && line["shown"] == true) return true;
  }
  return false;
}

}  // namespace sim_test
