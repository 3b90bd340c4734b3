// The fault matrix: for a drive of every model family, every command the update
// sends, at its first, a middle and its last occurrence, fails in each way a drive
// or its transport can fail. Each cell must end as the rules below say; the rules
// are written from the program's endings and its documented decisions, not from
// its code. A drive that reports success for a command it did not carry out is
// outside what the program can know, so no cell has one.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "update_drives.h"

namespace reliability {
namespace {

// Where in the update a command belongs.
enum class Stage {
  kVendorSetting,       // ReadVendorBlock and WriteVendorBlock of the setting
  kRevision,            // the drive's revision before the update (the first Inquiry)
  kMedium,              // PreventRemoval and the stop loop of B/D drives
  kChunk,               // WriteFlashBlock, the first write of E/L/N/S/V drives included
  kClosing,             // EndFlash or ProgramFlash
  kReadiness,           // TestUnitReady after programming
  kNewIdentification,   // the last Inquiry
};

enum class Occurrence { kAny, kFirst, kMiddle, kLast };

// What the program gets to see of a fault.
enum class Seen {
  kAny,
  kSense,          // CHECK CONDITION with a sense other than plain unit attention
  kUnitAttention,  // sense byte 2 exactly 06h
  kNoSense,        // failed without sense: a transport error, a refusal
  kGivenUp,        // no answer within the request bound: every later request is refused
};

struct FaultClass {
  const char* name;
  Json effect;  // the fault's effect in the emulator's format
  Seen seen;
};

const std::vector<FaultClass>& FaultClasses() {
  static const std::vector<FaultClass> classes = {
      {"no medium 02/3A/01", {{"sense", "02 3A 01"}}, Seen::kSense},
      {"becoming ready 02/04/01", {{"sense", "02 04 01"}}, Seen::kSense},
      {"unit attention 06/29/00", {{"sense", "06 29 00"}}, Seen::kUnitAttention},
      {"medium error 03/0C/00", {{"sense", "03 0C 00"}}, Seen::kSense},
      {"flag bits over no medium E2/3A/00", {{"sense", "E2 3A 00"}}, Seen::kSense},
      {"flag bits over unit attention 86/29/00", {{"sense", "86 29 00"}}, Seen::kSense},
      {"transport error without sense", {{"host_status", "0x11"}}, Seen::kNoSense},
      {"refused at submission", {{"refuse", "0x81"}}, Seen::kNoSense},
      {"never completes", {{"never_complete", true}}, Seen::kGivenUp},
      {"completes after the request bound", {{"delay_ms", kRequestBoundMs + 500}}, Seen::kGivenUp},
  };
  return classes;
}

struct Rule {
  Stage stage;
  Occurrence occurrence;
  Seen seen;
  Ending ending;
};

// The first rule that matches a cell gives its ending.
constexpr Rule kRules[] = {
    // A request given up leaves a transport that refuses every later one: the
    // first command whose failure the update acts on is the sequence's first write.
    {Stage::kVendorSetting, Occurrence::kAny, Seen::kGivenUp, Ending::kChunkFailure},
    {Stage::kRevision, Occurrence::kAny, Seen::kGivenUp, Ending::kChunkFailure},
    {Stage::kMedium, Occurrence::kAny, Seen::kGivenUp, Ending::kChunkFailure},  // the stop loop runs out
    // Not acted upon: the setting is left alone, no version question is asked,
    // PreventRemoval is not examined, the stop loop tries again or sees no medium.
    {Stage::kVendorSetting, Occurrence::kAny, Seen::kAny, Ending::kFlashOk},
    {Stage::kRevision, Occurrence::kAny, Seen::kAny, Ending::kFlashOk},
    {Stage::kMedium, Occurrence::kAny, Seen::kAny, Ending::kFlashOk},
    {Stage::kChunk, Occurrence::kAny, Seen::kAny, Ending::kChunkFailure},
    {Stage::kClosing, Occurrence::kAny, Seen::kAny, Ending::kClosingFailure},
    // The readiness loop asks again on unit attention only; once it ends, the
    // identification decides, and a drive that still owes unit attention fails it.
    // The drive owes it for its first two commands after programming.
    {Stage::kReadiness, Occurrence::kAny, Seen::kGivenUp, Ending::kMayError},
    {Stage::kReadiness, Occurrence::kAny, Seen::kUnitAttention, Ending::kFlashOk},
    {Stage::kReadiness, Occurrence::kLast, Seen::kAny, Ending::kFlashOk},
    // Without sense the sense bytes still hold the last command's that had some:
    // here the first try's unit attention, so the loop asks again.
    {Stage::kReadiness, Occurrence::kMiddle, Seen::kNoSense, Ending::kFlashOk},
    {Stage::kReadiness, Occurrence::kAny, Seen::kAny, Ending::kMayError},
    {Stage::kNewIdentification, Occurrence::kAny, Seen::kAny, Ending::kMayError},
};

Stage StageOf(const std::string& command, Occurrence occurrence) {
  if (command == "read_vendor_block" || command == "write_vendor_block") return Stage::kVendorSetting;
  if (command == "inquiry") return occurrence == Occurrence::kFirst ? Stage::kRevision : Stage::kNewIdentification;
  if (command == "prevent_removal" || command == "start_stop") return Stage::kMedium;
  if (command == "write_flash_block") return Stage::kChunk;
  if (command == "program_flash" || command == "end_flash") return Stage::kClosing;
  if (command != "test_unit_ready") ADD_FAILURE() << "a command the rules do not know: " << command;
  return Stage::kReadiness;
}

Ending ExpectedEnding(const std::string& command, Occurrence occurrence, Seen seen) {
  const Stage stage = StageOf(command, occurrence);
  for (const Rule& rule : kRules) {
    if (rule.stage == stage && (rule.occurrence == Occurrence::kAny || rule.occurrence == occurrence) &&
        (rule.seen == Seen::kAny || rule.seen == seen)) {
      return rule.ending;
    }
  }
  ADD_FAILURE() << "no rule for " << command;
  return Ending::kFlashOk;
}

const char* OccurrenceName(Occurrence occurrence) {
  switch (occurrence) {
    case Occurrence::kFirst:
      return "first";
    case Occurrence::kMiddle:
      return "middle";
    case Occurrence::kLast:
      return "last";
    case Occurrence::kAny:
      break;
  }
  return "any";
}

struct Cell {
  SentCommand command;  // the one that fails, as the update without faults sent it
  Occurrence occurrence;
  const FaultClass* fault;
};

// The first, a middle and the last command of each kind the update sends.
std::vector<Cell> CellsOf(const std::vector<SentCommand>& update) {
  std::vector<std::string> kinds;
  std::map<std::string, std::vector<SentCommand>> of_kind;
  for (const SentCommand& command : update) {
    if (!of_kind.contains(command.name)) kinds.push_back(command.name);
    of_kind[command.name].push_back(command);
  }
  std::vector<Cell> cells;
  for (const std::string& kind : kinds) {
    const std::vector<SentCommand>& sent = of_kind[kind];
    std::vector<std::pair<Occurrence, std::size_t>> picks = {{Occurrence::kFirst, 0}};
    if (sent.size() > 2) picks.emplace_back(Occurrence::kMiddle, sent.size() / 2);
    if (sent.size() > 1) picks.emplace_back(Occurrence::kLast, sent.size() - 1);
    for (const auto& [occurrence, index] : picks) {
      for (const FaultClass& fault : FaultClasses()) cells.push_back({sent[index], occurrence, &fault});
    }
  }
  return cells;
}

Json FaultOf(const Cell& cell) {
  Json fault = cell.fault->effect;
  fault["command"] = cell.command.name;
  fault["nth"] = cell.command.nth_of_kind;
  return Json::array({fault});
}

// The cell hit the command it names, the way it says.
void ExpectTheFaultHit(const Event& line, const Cell& cell) {
  EXPECT_EQ(line["name"], cell.command.name);
  const Json& effect = cell.fault->effect;
  if (effect.contains("sense")) {
    EXPECT_EQ(line["status"], 4);
    EXPECT_EQ(line["sense"], effect["sense"]);
  }
  if (effect.contains("host_status")) {
    EXPECT_EQ(line["status"], 4);
    EXPECT_FALSE(line.contains("sense"));
  }
  if (effect.contains("refuse")) {
    EXPECT_EQ(line["delivery"], "refused");
  }
  if (effect.contains("never_complete")) {
    EXPECT_EQ(line["delivery"], "never");
  }
  if (effect.contains("delay_ms")) {
    EXPECT_EQ(line["delivery"], "delayed");
    EXPECT_GT(line["completed_at"].get<int>(), line["t"].get<int>() + kRequestBoundMs);
  }
}

// After the failure the drive gets nothing the update must not send: nothing at
// all once a request was given up or the update failed, but completion's own
// commands when it goes on to them; never the vendor block when it was not read.
void ExpectNothingSentAfter(const RunResult& run, const Cell& cell, const UpdateDrive& drive, Ending ending) {
  const std::vector<Event> commands = run.Of("command");
  ASSERT_LT(cell.command.line, commands.size());
  ExpectTheFaultHit(commands[cell.command.line], cell);
  for (std::size_t i = cell.command.line + 1; i < commands.size(); ++i) {
    const std::string name = commands[i]["name"];
    if (cell.fault->seen == Seen::kGivenUp) {
      ADD_FAILURE() << name << " sent after a request was given up";
    } else if (ending != Ending::kFlashOk) {
      EXPECT_TRUE(EndsInCompletion(drive, ending) && (name == "test_unit_ready" || name == "inquiry"))
          << name << " sent after the update failed";
    }
    if (cell.command.name == "read_vendor_block") {
      EXPECT_NE(name, "write_vendor_block") << "a vendor block that was not read is not written";
    }
  }
}

class FaultMatrix : public ::testing::TestWithParam<UpdateDrive> {};

TEST_P(FaultMatrix, EveryCellEndsAsTheRulesSay) {
  const UpdateDrive& drive = GetParam();
  const RunResult clean = sim::RunScenario(UpdateScenario(drive, Json::array()));
  ExpectEnding(clean, drive, Ending::kFlashOk);
  ExpectFlashOkOnlyWithThePackage(clean, drive);

  const std::vector<Cell> cells = CellsOf(UpdateCommands(clean));
  for (const Cell& cell : cells) {
    const Ending ending = ExpectedEnding(cell.command.name, cell.occurrence, cell.fault->seen);
    SCOPED_TRACE(std::string(drive.name) + ": " + cell.command.name + " #" +
                 std::to_string(cell.command.nth_of_kind) + " (" + OccurrenceName(cell.occurrence) +
                 " of the update), " + cell.fault->name + " -> " + EndingName(ending));
    const RunResult run = sim::RunScenario(UpdateScenario(drive, FaultOf(cell)));
    ExpectEnding(run, drive, ending);
    ExpectNothingSentAfter(run, cell, drive, ending);
    ExpectFlashOkOnlyWithThePackage(run, drive);
  }
  RecordProperty("cells", static_cast<int>(cells.size()));
  std::cout << drive.name << ": " << cells.size() << " cells\n";
}

INSTANTIATE_TEST_SUITE_P(Drives, FaultMatrix, ::testing::ValuesIn(UpdateDrives()), TestName);

}  // namespace
}  // namespace reliability
