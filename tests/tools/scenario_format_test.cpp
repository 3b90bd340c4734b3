// What a scenario can say, and how a scenario that cannot be run is refused.
#include <gtest/gtest.h>

#include "app/texts.h"
#include "scenario_support.h"

namespace {

using namespace sim_test;

// Each case holds a single fault. The error text must begin with the given message (find returns
// 0), which pins both the path to the field and the start of the complaint while leaving the rest
// free, such as the list of allowed values. Worked limits: "B3610000X" has nine characters, one
// over eight; "5A A5" is two bytes, not six; offset 0x1FFFFF plus two bytes ends at 0x200001, past
// the area; 256 is one over 255. Errors from the emulator's own config keep its path after
// "scenario.emulator: ".
TEST(ScenarioFormat, AMalformedScenarioIsRefusedNamingTheFieldAtFault) {
  const struct {
    const char* scenario;
    const char* message;
  } cases[] = {
      {R"([])", "scenario: expected an object"},
      {R"({"actoins": []})", "scenario.actoins: unknown field"},
      {R"({"actions": [{"at": 1, "do": "dance"}]})", "scenario.actions[0].do: expected one of"},
      {R"({"actions": [{"do": "accept"}]})", "scenario.actions[0]: expected \"at\""},
      {R"({"actions": [{"at": 1, "at_ms": 5, "do": "accept"}]})",
       "scenario.actions[0].at: give either"},
      {R"({"actions": [{"at": 1, "do": "select_line"}]})", "scenario.actions[0].line: missing"},
      {R"({"answers": ["maybe"]})", "scenario.answers[0]: expected one of \"ok\", \"yes\", \"no\""},
      {R"({"answer_when": [{"answer": "yes"}]})", "scenario.answer_when[0].text_contains: missing"},
      {R"({"os": {"version": {"platform": "os2"}}})",
       "scenario.os.version.platform: expected one of"},
      {R"({"os": {"aspi_library": "desk"}})", "scenario.os.aspi_library: expected one of"},
      {R"({"emulator": {"adapters": [{"devices": [{"target": 0, "flash_size": "big"}]}]}})",
       "scenario.emulator: config.adapters[0].devices[0].flash_size"},
      {R"({"package": {"version_text": "B3610000X"}})",
       "scenario.package.version_text: at most 8 characters"},
      {R"({"package": {"container_id_pairs": "5A A5"}})",
       "scenario.package.container_id_pairs: expected six bytes"},
      {R"({"package": {"patches": [{"area": "raw", "offset": "0x1FFFFF", "bytes": "00 00"}]}})",
       "scenario.package.patches[0].bytes: reach past the end of the area"},
      {R"({"package": {"record": {"ClickCount": 256}}})",
       "scenario.package.record.ClickCount: expected a number from 0 to 255"},
      {R"({"package": {"record": {"FlashBegin": 0}}})",
       "scenario.package.record.FlashBegin: unknown field"},
      {R"({"request_bound_ms": -1})", "scenario.request_bound_ms: expected a number"},
  };
  for (const auto& c : cases) {
    // Labels any failure in this pass with the scenario text, so a failing case can be told apart
    // from the others.
    SCOPED_TRACE(c.scenario);
    // Only sim::ScenarioError is caught; any other exception leaves the test and fails it.
    try {
      sim::RunScenario(Json::parse(c.scenario));
      // Reached only when the run returns instead of throwing.
      ADD_FAILURE() << "accepted";
    } catch (const sim::ScenarioError& error) {
      EXPECT_EQ(std::string(error.what()).find(c.message), 0u) << error.what();
    }
  }
}

// A missing file and a file that exists but is not JSON must both be refused with
// sim::ScenarioError.
TEST(ScenarioFormat, AFileThatCannotBeReadOrParsedIsRefusedByName) {
  EXPECT_THROW(sim::RunScenarioFile("no-such-scenario.json"), sim::ScenarioError);
  try {
    // The build's CMakeLists.txt is reached from the scenario directory as a real file that is not
    // JSON.
    sim::RunScenarioFile(std::string(ONDREL_SCENARIO_DIR) + "/../tools/CMakeLists.txt");
    ADD_FAILURE() << "accepted";
  } catch (const sim::ScenarioError& error) {
    // The text is searched, not matched at its start, because the full path comes before the file
    // name.
    EXPECT_NE(std::string(error.what()).find("CMakeLists.txt: not valid JSON"), std::string::npos);
  }
}

// The package's changes are laid over a copy of the embedded package: the
// program sees them where it reads the record and the container header.
TEST(ScenarioFormat, PackageChangesReachTheProgram) {
  // Byte 13 of the container becomes 0x58, and the payload length is set to 1000; the program must
  // see both changes.
  Json scenario = OneDriveScenario("b361");
  scenario["package"]["patches"] =
      Json::array({{{"area", "container"}, {"offset", 13}, {"bytes", "58"}}});
  scenario["package"]["container_payload_length"] = 1000;
  const RunResult result = sim::RunScenario(scenario);
  const Event identification = Identification(result);
  EXPECT_EQ(identification["PackageMode"], 1) << "the patched magic is not recognised";
  // FlashEnd comes out 32 above the payload length of 1000.
  EXPECT_EQ(identification["FlashEnd"], 1032);
  bool version_shown = false;
  for (const Event& control : result.Of("control")) {
    // Any eUpdate line anywhere in the run counts, since the text may be shown and replaced later.
    version_shown = version_shown || (control["control"] == "eUpdate" && control["text"] == "B361");
  }
  EXPECT_TRUE(version_shown) << "the version text, upper-cased";
}

// Record fields start the working fields: four clicks already counted, the fifth
// enables Update under an empty version text.
TEST(ScenarioFormat, RecordFieldsReachTheProgram) {
  // The version text is empty, and ClickCount starts at 4, so one click_version action makes the
  // fifth click.
  Json scenario = OneDriveScenario("");
  scenario["package"]["record"] = {{"ClickCount", 4}};
  scenario["actions"] =
      Json::array({{{"at", 1}, {"do", "accept"}}, {{"at", 2}, {"do", "click_version"}}});
  const RunResult result = sim::RunScenario(scenario);
  const std::vector<Event> actions = result.Of("action");
  ASSERT_EQ(actions.size(), 2u);
  const Event update = LastControl(result, "bbFlash");
  EXPECT_EQ(update["enabled"], true);
  // The action "at 2" runs at t 2000, so the button is enabled by that single click and not at any
  // later moment.
  EXPECT_EQ(update["t"], 2000) << "at the first click";
}

// Three separate runs, one for each system setting.
TEST(ScenarioFormat, TheSystemFollowsTheScenario) {
  // The old systems load the manager from the system directory.
  Json old_windows;
  old_windows["os"] = {{"version", {{"major", 4}, {"minor", 10}, {"platform", "windows"}}},
                       {"system_directory", "/opt/aspi"},
                       {"aspi_library", "system_directory"}};
  const RunResult loaded = sim::RunScenario(old_windows);
  // The library name is joined to the scenario's system directory, and the run loads nothing else.
  EXPECT_EQ(loaded.Of("aspi_library").at(0)["loads"], Json::array({"/opt/aspi/wnaspi32.so"}));
  EXPECT_EQ(Identification(loaded)["ModelLetter"], "B");

  Json no_manager;
  // With no manager library, only the ASPI failure message appears and no command reaches any
  // drive.
  no_manager["os"]["aspi_library"] = "none";
  const RunResult missing = sim::RunScenario(no_manager);
  EXPECT_EQ(MessageTexts(missing), std::vector<std::string>{app::texts::kAspiFailed});
  EXPECT_TRUE(missing.Of("command").empty());

  Json second;
  // When another instance is running, the program opens no window, loads no library and still
  // exits with 0.
  second["os"]["running_instance"] = true;
  const RunResult second_start = sim::RunScenario(second);
  EXPECT_TRUE(second_start.Of("window").empty());
  EXPECT_TRUE(second_start.Of("aspi_library").at(0)["loads"].empty());
  EXPECT_EQ(second_start.exit_code, 0);
}

}  // namespace
