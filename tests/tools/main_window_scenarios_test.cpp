// The main window as the drives see it: the order of the construction's commands
// over several drives, and the drive an update addresses whatever the user does.
#include <gtest/gtest.h>

#include <utility>

#include "scenario_support.h"

namespace {

using namespace sim_test;

// Three drives sit at targets 0 to 2; each command is kept as a (name, target) pair in transcript
// order, so the comparison below checks the order of the commands as well as which ones were sent.
TEST(MainWindowScenarios, ConstructionListsProbesAndScansEveryDriveThenIdentifiesTheMatch) {
  const RunResult result = RunFile("main_window_three_drives_of_which_one_matches.json");
  std::vector<std::pair<std::string, int>> sent;
  for (const Event& command : result.Of("command")) {
    sent.emplace_back(command["name"], command["target"]);
  }
  // Each probe goes round all three drives before the next kind of probe starts; the last five
  // commands address target 2 alone.
  const std::vector<std::pair<std::string, int>> expected = {
      {"inquiry", 0},
      {"inquiry", 1},
      {"inquiry", 2},
      {"read_vendor_header", 0},
      {"read_vendor_header", 1},
      {"read_vendor_header", 2},
      {"read_model_info", 0},
      {"read_model_info", 1},
      {"read_model_info", 2},
      // only the drive whose letter matches the package
      {"read_vendor_header", 2},
      {"read_vendor_block", 2},
      {"read_model_info", 2},
      {"read_flash_size", 2},
      {"read_vendor_block", 2},
  };
  EXPECT_EQ(sent, expected);

  // The list has one line per drive in target order, and its selection, index 2, is the same drive
  // the identification line reports.
  const Event list = LastControl(result, "cbDrv");
  EXPECT_EQ(list["lines"],
            Json::array({"GENERIC CD-ROM DRIVE    1.00", "ZEB     DVD-RW ZD-E16   E210",
                         "ZEB     DVD-RW ZD-B16   B360"}));
  EXPECT_EQ(list["selected"], 2);
  EXPECT_EQ(Identification(result)["drive"], 2);
}

TEST(MainWindowScenarios, UserInputDuringAnUpdateChangesNothing) {
  const RunResult result = RunFile("main_window_user_input_during_an_update_changes_nothing.json");
  // All eleven actions must be in the transcript before the loop means anything, since the loop
  // only checks commands and would pass with fewer actions.
  ASSERT_EQ(result.Of("action").size(), 11u) << "every action happened while the update ran";
  for (const Event& command : result.Of("command")) {
    // From t 2000 on, which is tick 2 on the run's clock at 1000 per tick, every command must
    // still go to target 0, whatever the actions chose.
    if (command["t"] >= 2000) {
      EXPECT_EQ(command["target"], 0) << command.dump();
    }
  }
  // The last command and the last message both come from the end of the update, so the input did
  // not cut it short.
  EXPECT_EQ(CommandNames(result).back(), "inquiry") << "the update ran to its end";
  EXPECT_EQ(MessageTexts(result).back(),
            "Flash ok!  Please close this window and restart your system now.");
  // There are exactly two flash lines: the first reports a changed flash and the second an
  // unchanged one.
  const std::vector<Event> flashes = result.Of("flash");
  ASSERT_EQ(flashes.size(), 2u);
  EXPECT_EQ(flashes[0]["changed"], true);
  EXPECT_EQ(flashes[1]["changed"], false);
  // The manager library is released exactly once, even with the input.
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
}

}  // namespace
