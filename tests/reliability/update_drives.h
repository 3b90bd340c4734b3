// The drives the reliability tests update (one per model family, and B and D in
// both package modes and at the package's own version), the update each one gets
// when nothing goes wrong, and the checks every faulty run must pass.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sim/scenario_runner.h"

namespace reliability {

using Json = nlohmann::json;
using sim::Event;
using sim::RunResult;

// The request bound the runs use, in virtual time; a request later than this is given up.
inline constexpr int kRequestBoundMs = 2000;

struct UpdateDrive {
  const char* name;
  char model_letter;
  std::uint32_t flash_size;
  const char* revision;         // before the update
  const char* package_version;  // the package's version text, which the drive reports once programmed
  const char* chunk_failure;    // the family's message when a chunk fails (EndUpdate)
  // The family's message when its closing command fails (CloseAndEndUpdate); null
  // for B/D, whose update does not examine ProgramFlash's result.
  const char* closing_failure;
};

const std::vector<UpdateDrive>& UpdateDrives();
// Test output shows a drive by its name.
void PrintTo(const UpdateDrive& drive, std::ostream* out);
// The drive's name as a test's: letters, digits and '_' only.
std::string TestName(const ::testing::TestParamInfo<UpdateDrive>& drive);

// The drive with these faults (the emulator's format), the package made for it;
// the user accepts, presses Update and answers Yes to every question.
Json UpdateScenario(const UpdateDrive& drive, const Json& faults);

// A command the drive received, as the transcript shows it.
struct SentCommand {
  std::size_t line;          // its index among the transcript's command lines
  std::string name;          // its kind
  std::uint64_t nth_of_kind; // counted from 1 among the commands of its kind, from the start
  std::uint64_t nth;         // counted from 1 among all commands, from the start
};

// The commands the drive received from the press on Update on, in order.
std::vector<SentCommand> UpdateCommands(const RunResult& run);

// How a failed update ends, or the success: what the program shows and does last.
enum class Ending { kFlashOk, kChunkFailure, kClosingFailure, kMayError };
const char* EndingName(Ending ending);

// Whether the update goes on to completion's commands (TestUnitReady, Inquiry) and
// its "Flash may error": B/D drives after a failed ProgramFlash too.
bool EndsInCompletion(const UpdateDrive& drive, Ending ending);

// The run ended by itself (no stall, no breakdown) through the given ending: its
// message is the last one shown (after the start's notice and the version question
// only), and the main window ends where that ending leaves it.
void ExpectEnding(const RunResult& run, const UpdateDrive& drive, Ending ending);
// "Flash ok!" only when the drive's flash holds exactly the package's programmed range.
void ExpectFlashOkOnlyWithThePackage(const RunResult& run, const UpdateDrive& drive);
bool SaysFlashOk(const RunResult& run);

}  // namespace reliability
