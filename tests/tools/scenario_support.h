// Running scenarios in tests and reading their transcripts.
#pragma once

#include <string>
#include <vector>

#include "sim/scenario_runner.h"

namespace sim_test {

using Json = nlohmann::json;
using sim::Event;
using sim::RunResult;

// A scenario file of tests/scenarios, run or read.
RunResult RunFile(const std::string& name);
Json ReadScenario(const std::string& name);

// One adapter with one ZEB drive at target 0, described by the emulator's
// device fields, and a package with the given version text.
Json OneDriveScenario(const std::string& version_text, Json drive_fields = Json::object());

// The texts of the message boxes, in order.
std::vector<std::string> MessageTexts(const RunResult& result);
// The names of the commands sent ("read_vendor_block", ...), in order.
std::vector<std::string> CommandNames(const RunResult& result);
// The last identification line; a test failure when there is none.
Event Identification(const RunResult& result);
// The last line of the control or window; a test failure when there is none.
Event LastControl(const RunResult& result, const std::string& control);
Event LastWindow(const RunResult& result, const std::string& window);
// Whether the window was ever shown: the program went on to its event loop.
bool EverShown(const RunResult& result, const std::string& window);

}  // namespace sim_test
