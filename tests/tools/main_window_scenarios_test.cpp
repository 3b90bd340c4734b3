// The main window's construction as the drives see it: the order of its commands
// over several drives, and which drive is listed, probed, scanned and identified.
#include <gtest/gtest.h>

#include <utility>

#include "scenario_support.h"

namespace {

using namespace sim_test;

TEST(MainWindowScenarios, ConstructionListsProbesAndScansEveryDriveThenIdentifiesTheMatch) {
  const RunResult result = RunFile("main_window_three_drives_of_which_one_matches.json");
  std::vector<std::pair<std::string, int>> sent;
  for (const Event& command : result.Of("command")) sent.emplace_back(command["name"], command["target"]);
  const std::vector<std::pair<std::string, int>> expected = {
      {"inquiry", 0},           {"inquiry", 1},           {"inquiry", 2},
      {"read_vendor_header", 0}, {"read_vendor_header", 1}, {"read_vendor_header", 2},
      {"read_model_info", 0},    {"read_model_info", 1},    {"read_model_info", 2},
      // only the drive whose letter matches the package
      {"read_vendor_header", 2}, {"read_vendor_block", 2},  {"read_model_info", 2},
      {"read_flash_size", 2},    {"read_vendor_block", 2},
  };
  EXPECT_EQ(sent, expected);

  const Event list = LastControl(result, "cbDrv");
  EXPECT_EQ(list["lines"], Json::array({"GENERIC CD-ROM DRIVE    1.00", "ZEB     DVD-RW ZD-E16   E210",
                                        "ZEB     DVD-RW ZD-B16   B360"}));
  EXPECT_EQ(list["selected"], 2);
  EXPECT_EQ(Identification(result)["drive"], 2);
}

}  // namespace
