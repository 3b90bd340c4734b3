/*
 * These helpers run scenario files from the directory named by ONDREL_SCENARIO_DIR and pull pieces
 * out of a run's transcript. Each reader filters result.Of(kind) and keeps the transcript order.
 * The lookups for a single line (Identification, LastControl, LastWindow) take the latest matching
 * line. When there is none, they record a non-fatal test failure and return an empty object, so
 * the calling test carries on.
 */
#include "scenario_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

namespace sim_test {

// The name is joined to the scenario directory with a slash, so it must be relative to that
// directory.
RunResult RunFile(const std::string& name) {
  return sim::RunScenarioFile(std::string(ONDREL_SCENARIO_DIR) + "/" + name);
}

Json ReadScenario(const std::string& name) {
  std::ifstream file(std::string(ONDREL_SCENARIO_DIR) + "/" + name);
  return Json::parse(file);
}

// drive_fields is taken by value, and its target is always overwritten with 0, even when the
// caller gave one.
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

namespace {

// The last line of an event whose member `kind` (control, window) names it.
Event LastOf(const RunResult& result, const std::string& kind, const std::string& name) {
  const std::vector<Event> lines = result.Of(kind);
  // The search runs from the back with reverse iterators, so the last line that names the control
  // or window wins.
  const auto found = std::ranges::find_if(
      lines.rbegin(), lines.rend(), [&](const Event& line) { return line[kind] == name; });
  if (found == lines.rend()) {
    ADD_FAILURE() << "no line of " << name << " in the transcript";
    return Event::object();
  }
  return *found;
}

}  // namespace

Event LastControl(const RunResult& result, const std::string& control) {
  return LastOf(result, "control", control);
}

Event LastWindow(const RunResult& result, const std::string& window) {
  return LastOf(result, "window", window);
}

// A line counts only when its shown member is true; lines that hide the window are passed over.
bool EverShown(const RunResult& result, const std::string& window) {
  for (const Event& line : result.Of("window")) {
    if (line["window"] == window && line["shown"] == true) return true;
  }
  return false;
}

}  // namespace sim_test
