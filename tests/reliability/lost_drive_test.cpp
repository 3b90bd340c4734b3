// A drive lost in the middle of an update: from one command on, every command
// fails in the transport without sense, or never completes. At every stage of
// every family's update the program ends with the message of the stage that
// notices, never waits for ever and never says "Flash ok!".
#include <gtest/gtest.h>

#include "update_drives.h"

namespace reliability {
namespace {

struct Loss {
  const char* name;
  Json effect;  // on every command from the loss on
};

const std::vector<Loss>& Losses() {
  static const std::vector<Loss> losses = {
      {"transport error without sense", {{"host_status", "0x11"}}},
      {"never completes", {{"never_complete", true}}},
  };
  return losses;
}

// A stage of the update and the ending of a drive lost there.
struct Stage {
  const char* name;
  Ending ending;
};

// Nothing before the chunks acts on a failure: the sequence's first write (or the
// stop loop of B/D drives, once its tries run out) is where a lost drive shows.
Stage StageOf(const std::string& command, bool after_programming) {
  if (command == "read_vendor_block" || command == "write_vendor_block") return {"vendor setting", Ending::kChunkFailure};
  if (command == "inquiry" && !after_programming) return {"revision", Ending::kChunkFailure};
  if (command == "prevent_removal" || command == "start_stop") return {"medium", Ending::kChunkFailure};
  if (command == "write_flash_block") return {"chunks", Ending::kChunkFailure};
  if (command == "program_flash" || command == "end_flash") return {"programming", Ending::kClosingFailure};
  if (command == "test_unit_ready") return {"readiness", Ending::kMayError};
  return {"new identification", Ending::kMayError};
}

bool IsClosing(const std::string& command) { return command == "program_flash" || command == "end_flash"; }

// The first command of each stage, and the middle and the last chunk.
std::vector<SentCommand> LossPoints(const std::vector<SentCommand>& update) {
  std::vector<SentCommand> points;
  std::vector<SentCommand> chunks;
  bool programmed = false;
  std::string last_stage;
  for (const SentCommand& command : update) {
    const std::string stage = StageOf(command.name, programmed).name;
    if (stage != last_stage) points.push_back(command);
    if (command.name == "write_flash_block") chunks.push_back(command);
    programmed = programmed || IsClosing(command.name);
    last_stage = stage;
  }
  if (chunks.size() > 2) points.push_back(chunks[chunks.size() / 2]);
  if (chunks.size() > 1) points.push_back(chunks.back());
  return points;
}

class LostDrive : public ::testing::TestWithParam<UpdateDrive> {};

TEST_P(LostDrive, EveryStageEndsWithItsMessage) {
  const UpdateDrive& drive = GetParam();
  const RunResult clean = sim::RunScenario(UpdateScenario(drive, Json::array()));
  ExpectEnding(clean, drive, Ending::kFlashOk);
  const std::vector<SentCommand> update = UpdateCommands(clean);

  int runs = 0;
  for (const SentCommand& point : LossPoints(update)) {
    const bool after_programming = std::any_of(update.begin(), update.end(), [&](const SentCommand& c) {
      return IsClosing(c.name) && c.nth < point.nth;
    });
    const Stage stage = StageOf(point.name, after_programming);
    for (const Loss& loss : Losses()) {
      SCOPED_TRACE(std::string(drive.name) + ": lost from command " + std::to_string(point.nth) + " (" +
                   point.name + ", " + stage.name + "), " + loss.name + " -> " + EndingName(stage.ending));
      Json fault = loss.effect;
      fault["command"] = "any";
      fault["from"] = point.nth;
      const RunResult run = sim::RunScenario(UpdateScenario(drive, Json::array({fault})));
      ExpectEnding(run, drive, stage.ending);
      EXPECT_FALSE(SaysFlashOk(run));
      ++runs;
    }
  }
  std::cout << drive.name << ": " << runs << " runs\n";
}

INSTANTIATE_TEST_SUITE_P(Drives, LostDrive, ::testing::ValuesIn(UpdateDrives()), TestName);

}  // namespace
}  // namespace reliability
