/*
 * Shared fixtures of the reliability tests: the table of emulated drives, the scenario each one
 * gets, the update's commands taken from a run's transcript, and the checks of how a run ends. A
 * test builds UpdateScenario, runs it through sim::RunScenario, and takes UpdateCommands of a run
 * without faults to choose where faults go. It then runs each faulty scenario and checks it with
 * ExpectEnding and ExpectFlashOkOnlyWithThePackage. ProgrammedFlashOnce keeps its hashes in a
 * function-static map that lives for the whole process and is shared by every test.
 */
#include "update_drives.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <span>

#include "app/texts.h"
#include "package/firmware_package.h"
#include "sim/sha256.h"

namespace reliability {
namespace {

namespace texts = app::texts;

constexpr std::uint32_t k2MiB = 0x200000;
constexpr std::uint32_t k4MiB = 0x400000;  // not 2 MiB: B and D drives then take the raw image

// Messages that may come before an update's ending: the notice on Accept and the
// version question.
bool ComesBeforeTheEnding(const std::string& text) {
  return text == texts::kCloseApplications || text == texts::kSameFirmware;
}

// Later lines of the same window overwrite earlier ones, so the result is that window's final
// state; with no such line it is a default-constructed Event.
Event LastWindowLine(const RunResult& run, const std::string& window) {
  Event last;
  for (const Event& line : run.Of("window")) {
    if (line["window"] == window) last = line;
  }
  return last;
}

// The drive's flash as the package's programmed range leaves it: its fill (0xFF)
// with the image's bytes [FlashStart, FlashEnd) at the same addresses.
std::string ProgrammedFlash(const UpdateDrive& drive, const Event& identification) {
  const package::FirmwarePackage package = package::FirmwarePackage::Embedded();
  // PackageMode 2 selects the container image, and any other value selects the raw image.
  const std::span<const std::uint8_t> image =
      identification["PackageMode"] == 2 ? std::span<const std::uint8_t>(package.ContainerImage())
                                         : std::span<const std::uint8_t>(package.RawImage());
  const std::uint32_t start = identification["FlashStart"];
  const std::uint32_t end = identification["FlashEnd"];
  std::vector<std::uint8_t> flash(drive.flash_size, 0xFF);
  // The range must be non-empty and lie inside both the image and the flash. For example,
  // FlashStart 0x1000 and FlashEnd 0x20000 on a 0x20000-byte flash copy image bytes
  // 0x1000..0x1FFFF and leave the first 0x1000 bytes at 0xFF.
  if (start < end && end <= image.size() && end <= flash.size()) {
    std::copy(image.begin() + start, image.begin() + end, flash.begin() + start);
  } else {
    ADD_FAILURE() << "a programmed range outside the image or the flash: " << identification.dump();
  }
  // Hex SHA-256, the form compared with the sha256 field of the run's flash event.
  return sim::Sha256Hex(flash);
}

// Hashed once per drive and layout: megabytes each.
const std::string& ProgrammedFlashOnce(const UpdateDrive& drive, const Event& identification) {
  static std::map<std::string, std::string> hashes;
  // The identification's whole dump is part of the key, so one drive identified with two different
  // layouts gets two entries.
  const std::string key = std::string(drive.name) + identification.dump();
  const auto found = hashes.find(key);
  if (found != hashes.end()) return found->second;
  // The returned reference stays valid across later insertions because std::map does not move its
  // elements.
  return hashes.emplace(key, ProgrammedFlash(drive, identification)).first->second;
}

}  // namespace

const std::vector<UpdateDrive>& UpdateDrives() {
  // Fields in order: name, model letter, flash size, revision, package version, chunk-failure
  // message, closing-failure message. The same-version rows already report the package's version,
  // so the scenario's Yes to the same-firmware question keeps their update going.
  static const std::vector<UpdateDrive> drives = {
      {"M", 'M', 0x20000, "M360", "M361", texts::kError911, texts::kFlashFail},
      {"W", 'W', 0x10000, "W360", "W361", texts::kError241, texts::kFlashFail},
      {"U", 'U', 0x80000, "U360", "U361", texts::kError911, texts::kError972},
      {"L", 'L', 0x40000, "L360", "L361", texts::kError911, texts::kError972},
      {"B container", 'B', k2MiB, "B360", "B361", texts::kError911, nullptr},
      {"B raw", 'B', k4MiB, "B360", "B361", texts::kError911, nullptr},
      {"D container", 'D', k2MiB, "D360", "D361", texts::kError911, nullptr},
      {"D raw", 'D', k4MiB, "D360", "D361", texts::kError911, nullptr},
      {"B container same version", 'B', k2MiB, "B361", "B361", texts::kError911, nullptr},
      {"B raw same version", 'B', k4MiB, "B361", "B361", texts::kError911, nullptr},
      {"D container same version", 'D', k2MiB, "D361", "D361", texts::kError911, nullptr},
      {"D raw same version", 'D', k4MiB, "D361", "D361", texts::kError911, nullptr},
  };
  return drives;
}

// googletest finds this through argument-dependent lookup, so failure output shows the drive's
// name.
void PrintTo(const UpdateDrive& drive, std::ostream* out) { *out << drive.name; }

std::string TestName(const ::testing::TestParamInfo<UpdateDrive>& drive) {
  std::string name = drive.param.name;
  // googletest accepts only letters, digits and '_' in parameter names, so "B raw same version"
  // becomes "B_raw_same_version".
  std::ranges::replace(name, ' ', '_');
  return name;
}

Json UpdateScenario(const UpdateDrive& drive, const Json& faults) {
  // new_revision is the package's version text, which the emulated drive reports once programmed.
  const Json device = {{"target", 0},
                       {"model_letter", std::string(1, drive.model_letter)},
                       {"flash_size", drive.flash_size},
                       {"revision", drive.revision},
                       {"new_revision", drive.package_version},
                       {"faults", faults}};
  // The user presses Accept at virtual time 1 and Update at 2. Any message containing the
  // same-firmware or Flash-ok text is answered Yes.
  return {{"package", {{"version_text", drive.package_version}}},
          {"emulator", {{"adapters", Json::array({{{"devices", Json::array({device})}}})}}},
          {"request_bound_ms", kRequestBoundMs},
          {"actions", Json::array({{{"at", 1}, {"do", "accept"}}, {{"at", 2}, {"do", "update"}}})},
          {"answer_when", Json::array({{{"text_contains", texts::kSameFirmware}, {"answer", "yes"}},
                                       {{"text_contains", texts::kFlashOk}, {"answer", "yes"}}})}};
}

std::vector<SentCommand> UpdateCommands(const RunResult& run) {
  std::vector<SentCommand> commands;
  std::map<std::string, std::uint64_t> of_kind;
  std::size_t index = 0;
  // Set at the update action and never cleared, so commands before it are left out of the result
  // but still counted.
  bool updating = false;
  for (const Event& line : run.events) {
    const std::string event = line["event"];
    if (event == "action" && line["do"] == "update") updating = true;
    if (event != "command") continue;
    const std::string name = line["name"];
    const std::uint64_t nth_of_kind = ++of_kind[name];
    if (updating) commands.push_back({index, name, nth_of_kind, index + 1});
    ++index;
  }
  return commands;
}

const char* EndingName(Ending ending) {
  switch (ending) {
    case Ending::kFlashOk:
      return "Flash ok";
    case Ending::kChunkFailure:
      return "chunk failure";
    case Ending::kClosingFailure:
      return "closing failure";
    case Ending::kMayError:
      return "Flash may error";
  }
  // Reached only for a value outside the four enumerators.
  return "?";
}

bool SaysFlashOk(const RunResult& run) {
  return std::ranges::any_of(run.Of("message_box"),
                             [](const Event& box) { return box["text"] == texts::kFlashOk; });
}

// B/D drives: a failed ProgramFlash goes on to completion, whose revision check
// then finds no evidence of the new firmware.
bool EndsInCompletion(const UpdateDrive& drive, Ending ending) {
  // A B drive has no closing_failure, so kClosingFailure gives true for it, while an M drive's
  // kFlashFail makes it false; kMayError gives true for every family.
  return ending == Ending::kMayError || (ending == Ending::kClosingFailure && drive.closing_failure == nullptr);
}

void ExpectEnding(const RunResult& run, const UpdateDrive& drive, Ending ending) {
  EXPECT_TRUE(run.Of("stalled").empty()) << "the program waited for ever";
  // googletest evaluates the streamed message only when the expectation fails, so at(0) runs only
  // when an error event exists.
  EXPECT_TRUE(run.Of("error").empty()) << run.Of("error").at(0).dump();
  EXPECT_EQ(run.exit_code, 0);

  const bool may_error = EndsInCompletion(drive, ending);
  // For kClosingFailure, B and D drives expect kFlashMayError, while the others expect their own
  // closing_failure, such as kError972 for U and L.
  const std::string expected = ending == Ending::kFlashOk        ? texts::kFlashOk
                               : ending == Ending::kChunkFailure ? drive.chunk_failure
                               : may_error                       ? texts::kFlashMayError
                                                                 : drive.closing_failure;
  const std::vector<Event> boxes = run.Of("message_box");
  // Returns from this helper only, not from the calling test's loop.
  ASSERT_FALSE(boxes.empty());
  EXPECT_EQ(boxes.back()["text"], expected);
  // Every box before the last must be Accept's notice or the version question.
  for (std::size_t i = 0; i + 1 < boxes.size(); ++i) {
    EXPECT_TRUE(ComesBeforeTheEnding(boxes[i]["text"])) << boxes[i]["text"];
  }

  const Event main_window = LastWindowLine(run, "Form1");
  // The run's first restart event tells whether the program asked to restart; success must request
  // it and every failure must not.
  const bool restart_requested = run.Of("restart").at(0)["requested"];
  if (ending == Ending::kFlashOk) {
    EXPECT_EQ(main_window["close_box"], false) << "success leaves the close box off";
    EXPECT_TRUE(restart_requested);
    return;
  }
  EXPECT_FALSE(restart_requested);
  EXPECT_EQ(main_window["close_box"], true) << "a failure puts the close box back";
  // Only a family with its own closing message closes the main window. B and D drives go on to
  // completion after a failed ProgramFlash, and that path leaves the window shown.
  const bool closes_the_window = ending == Ending::kClosingFailure && !may_error;
  EXPECT_EQ(main_window["shown"], !closes_the_window)
      << (closes_the_window ? "CloseAndEndUpdate closes the main window" : "EndUpdate leaves it shown");
}

void ExpectFlashOkOnlyWithThePackage(const RunResult& run, const UpdateDrive& drive) {
  // Runs that never say Flash ok are left to ExpectEnding.
  if (!SaysFlashOk(run)) return;
  const std::vector<Event> identifications = run.Of("identification");
  ASSERT_FALSE(identifications.empty());
  // The expected hash uses the last identification's layout, the one the update ran with, so a
  // Flash ok over a partly written or misplaced flash fails.
  EXPECT_EQ(run.Of("flash").at(0)["sha256"], ProgrammedFlashOnce(drive, identifications.back()))
      << "\"Flash ok!\" over a flash that does not hold the package";
}

}  // namespace reliability
