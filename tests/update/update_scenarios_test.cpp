// Updates of the whole program, run from scenario files: the real windows, the
// drive identification and the update on emulated drives.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/texts.h"
#include "package/firmware_package.h"
#include "sim/scenario_runner.h"
#include "sim/sha256.h"

namespace update_test {
namespace {

using sim::Event;
using sim::RunResult;
using ::testing::ElementsAre;

// The container size sent in chunks: 26 full chunks of 0x8000 (851,968 bytes) plus 29,518 bytes
// gives 881,486, which is why the last of 27 chunks is 29,518 bytes long.
constexpr std::uint32_t kContainerLength = 881'486;
// The size of each write_flash_block except the last.
constexpr std::uint32_t kChunk = 0x8000;

RunResult RunFile(const std::string& name) {
  // The scenario directory is a compile-time macro; the file name is appended to it.
  return sim::RunScenarioFile(std::string(ONDREL_SCENARIO_DIR) + "/" + name);
}

std::vector<std::string> Texts(const RunResult& result) {
  std::vector<std::string> texts;
  // Message box texts, in the order the run logged them.
  for (const Event& box : result.Of("message_box")) texts.push_back(box["text"]);
  return texts;
}

std::vector<Event> CommandsNamed(const RunResult& result, const std::string& name) {
  std::vector<Event> found;
  for (const Event& command : result.Of("command")) {
    // Keeps the logged order, so an index is the position among commands of that name.
    if (command["name"] == name) found.push_back(command);
  }
  return found;
}

// The last line written for a window or control.
Event Last(const RunResult& result, const std::string& event, const std::string& key,
           const std::string& name) {
  // Stays a default Event when no line matches. Later matches overwrite earlier ones, so the final
  // state of a window or control is returned.
  Event last;
  for (const Event& line : result.Of(event)) {
    if (line[key] == name) last = line;
  }
  return last;
}

std::string Sha256Of(std::span<const std::uint8_t> bytes) { return sim::Sha256Hex(bytes); }

// A 2 MiB flash of 0xFF holding the container from address 0.
std::string FlashWithTheContainer() {
  // The expected flash after a full update: a 2 MiB device erased to 0xFF with the first
  // kContainerLength bytes of the embedded container at address 0. The bytes past the container
  // must stay 0xFF.
  const package::FirmwarePackage package = package::FirmwarePackage::Embedded();
  std::vector<std::uint8_t> flash(0x200000, 0xFF);
  std::copy_n(package.ContainerImage().begin(), kContainerLength, flash.begin());
  return Sha256Of(flash);
}

TEST(UpdateScenarios, DefaultDriveGetsTheContainerAndRestarts) {
  const RunResult result = RunFile("update_default_drive_restart_accepted.json");
  const package::FirmwarePackage package = package::FirmwarePackage::Embedded();
  const std::vector<Event> chunks = CommandsNamed(result, "write_flash_block");
  ASSERT_EQ(chunks.size(), 27u);
  // Chunk k starts at k * 0x8000, so chunk 3 starts at 0x18000. Each chunk's hash must match that
  // slice of the container.
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    const std::uint32_t address = static_cast<std::uint32_t>(k) * kChunk;
    const std::uint32_t length = k == 26 ? 29'518 : kChunk;
    EXPECT_EQ(chunks[k]["length"], length);
    EXPECT_EQ(chunks[k]["data_sha256"], Sha256Of(package.ContainerImage().subspan(address, length)))
        << k;
  }
  const std::vector<Event> programs = CommandsNamed(result, "program_flash");
  ASSERT_EQ(programs.size(), 1u);
  EXPECT_EQ(programs[0]["cdb"], "F3 0F 80 00 00 00 00 00 00 0D 73 4E");

  // Compares the whole committed flash, not just the written range.
  EXPECT_EQ(result.Of("flash").at(0)["sha256"], FlashWithTheContainer());
  // After success, the drive line shows the new version read back from the drive.
  EXPECT_EQ(Last(result, "control", "control", "cbDrv")["lines"],
            nlohmann::json::array({"ZEB     DVD-RW ZD-B16   B361"}));
  EXPECT_EQ(Last(result, "control", "control", "ProgressBar1")["position"], 60);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], false);
  EXPECT_THAT(result.Of("file_deleted"),
              ElementsAre(Event{{"t", result.Of("file_deleted").at(0)["t"]},
                                {"event", "file_deleted"},
                                {"path", "/home/user/ondrel/wnaspi32.so"},
                                {"existed", true},
                                {"after_release", true}}));
  // A successful run asks for a restart and for shutdown privilege. It releases the library once,
  // asks for one sleep inhibition and holds none at the end.
  EXPECT_EQ(result.Of("restart").at(0)["requested"], true);
  EXPECT_EQ(result.Of("restart").at(0)["shutdown_privilege_requested"], true);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
  EXPECT_EQ(result.Of("sleep_inhibition").at(0)["requested"], 1);
  EXPECT_EQ(result.Of("sleep_inhibition").at(0)["held_at_end"], 0);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(UpdateScenarios, DeclinedRestartClosesTheAgreementDialog) {
  const RunResult result = RunFile("update_restart_declined_closes_the_agreement_dialog.json");
  EXPECT_EQ(Texts(result).back(), app::texts::kFlashOk);
  // Declining the restart keeps the new flash but hides the agreement dialog, deletes no file and
  // requests no restart.
  EXPECT_EQ(result.Of("flash").at(0)["changed"], true);
  EXPECT_EQ(Last(result, "window", "window", "FlashUpdater")["shown"], false);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], false);
  EXPECT_TRUE(result.Of("file_deleted").empty());
  EXPECT_EQ(result.Of("restart").at(0)["requested"], false);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
  EXPECT_EQ(result.Of("sleep_inhibition").at(0)["held_at_end"], 0);
}

TEST(UpdateScenarios, RestartOnWindows98WithoutTheManagerFile) {
  const RunResult result = RunFile("update_restart_on_windows_98_without_the_manager_file.json");
  ASSERT_EQ(result.Of("file_deleted").size(), 1u);
  EXPECT_EQ(result.Of("file_deleted")[0]["path"], "/home/user/ondrel/wnaspi32.so");
  // The deletion is attempted even though the file was absent. This platform's restart requests no
  // shutdown privilege.
  EXPECT_EQ(result.Of("file_deleted")[0]["existed"], false);
  EXPECT_EQ(result.Of("restart").at(0)["requested"], true);
  EXPECT_EQ(result.Of("restart").at(0)["shutdown_privilege_requested"], false);
}

TEST(UpdateScenarios, FailedChunkEndsWithTheCloseBoxBack) {
  const RunResult result = RunFile("update_failed_chunk_ends_with_the_close_box_back.json");
  // The sixth write fails and is the last command sent, so nothing is sent after a failed chunk.
  EXPECT_EQ(CommandsNamed(result, "write_flash_block").size(), 6u);
  EXPECT_EQ(result.Of("command").back()["name"], "write_flash_block");
  EXPECT_EQ(Texts(result).back(), app::texts::kError911);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["shown"], true);
  EXPECT_EQ(result.Of("restart").at(0)["requested"], false);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
}

TEST(UpdateScenarios, FailedProgrammingClosesTheMainWindow) {
  const RunResult result = RunFile("update_failed_programming_closes_the_main_window.json");
  // All 16 chunks are written, and the failing program_flash is the last command. Unlike a chunk
  // failure, this one closes the main window.
  EXPECT_EQ(CommandsNamed(result, "write_flash_block").size(), 16u);
  EXPECT_EQ(result.Of("command").back()["name"], "program_flash");
  EXPECT_EQ(Texts(result).back(), app::texts::kError972);
  const Event main_window = Last(result, "window", "window", "Form1");
  EXPECT_EQ(main_window["shown"], false);
  EXPECT_EQ(main_window["close_box"], true);
  EXPECT_EQ(Last(result, "window", "window", "FlashUpdater")["shown"], false);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
  EXPECT_EQ(result.Of("sleep_inhibition").at(0)["held_at_end"], 0);
}

TEST(UpdateScenarios, FailedProgrammingOfABDriveIsNotReportedAsSuccess) {
  const RunResult result =
      RunFile("update_failed_programming_of_a_b_drive_is_not_reported_as_success.json");
  // An inquiry after the failed programming reads the revision back. The line still shows the old
  // version, so the flash is not reported as successful.
  EXPECT_EQ(result.Of("command").back()["name"], "inquiry");
  EXPECT_EQ(Texts(result).back(), app::texts::kFlashMayError);
  EXPECT_EQ(Last(result, "control", "control", "cbDrv")["lines"],
            nlohmann::json::array({"ZEB     DVD-RW ZD-B16   B360"}));
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
  EXPECT_EQ(result.Of("flash").at(0)["changed"], false);
  EXPECT_EQ(result.Of("restart").at(0)["requested"], false);
}

TEST(UpdateScenarios, FailedProgrammingAtTheSameVersionIsNotReportedAsSuccess) {
  const RunResult result =
      RunFile("update_failed_programming_at_the_same_version_is_not_reported_as_success.json");
  // The three boxes in order: the warning to close applications, the same-version question, then
  // the possible-error report.
  EXPECT_EQ(Texts(result), (std::vector<std::string>{app::texts::kCloseApplications,
                                                     app::texts::kSameFirmware,
                                                     app::texts::kFlashMayError}));
  EXPECT_EQ(Last(result, "control", "control", "cbDrv")["lines"],
            nlohmann::json::array({"ZEB     DVD-RW ZD-B16   B361"}));
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["shown"], true);
  EXPECT_EQ(result.Of("flash").at(0)["changed"], false);
  EXPECT_EQ(result.Of("restart").at(0)["requested"], false);
}

// Layouts that would program bytes this update never sent end before the flash.
TEST(UpdateScenarios, LayoutsFromABrokenContainerHeaderAreRefused) {
  // Both broken headers must be refused before any write or program command. SCOPED_TRACE names
  // the file in any failure.
  for (const char* file : {"update_container_length_that_does_not_fit_is_refused.json",
                           "update_b_package_without_the_container_magic_is_refused.json"}) {
    SCOPED_TRACE(file);
    const RunResult result = RunFile(file);
    EXPECT_EQ(Texts(result).back(), app::texts::kError911);
    EXPECT_TRUE(CommandsNamed(result, "write_flash_block").empty());
    EXPECT_TRUE(CommandsNamed(result, "program_flash").empty());
    EXPECT_EQ(result.Of("command").back()["name"], "inquiry") << "the drive's revision, then the end";
    EXPECT_EQ(result.Of("flash").at(0)["changed"], false);
    EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
    EXPECT_EQ(Last(result, "window", "window", "Form1")["shown"], true);
  }
}

TEST(UpdateScenarios, SameVersionAnsweredNoWritesNothing) {
  const RunResult result = RunFile("update_same_version_answered_no_writes_nothing.json");
  EXPECT_EQ(Texts(result).back(), app::texts::kSameFirmware);
  EXPECT_EQ(result.Of("message_box").back()["answer"], "no");
  EXPECT_TRUE(CommandsNamed(result, "write_flash_block").empty());
  // A single write_vendor_block is still sent even when the answer is no.
  ASSERT_EQ(CommandsNamed(result, "write_vendor_block").size(), 1u);
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
  EXPECT_EQ(result.Of("flash").at(0)["changed"], false);
}

TEST(UpdateScenarios, SecondDriveOfTheSameModelIsWritten) {
  const RunResult result = RunFile("update_second_drive_of_the_same_model_is_written.json");
  const std::vector<Event> identifications = result.Of("identification");
  ASSERT_EQ(identifications.size(), 2u);
  EXPECT_EQ(identifications[1]["drive"], 1);
  for (const Event& command : result.Of("command")) {
    // Every command from virtual time 3000 on must address target 1, the second drive that was
    // chosen.
    if (command["t"] >= 3000) {
      EXPECT_EQ(command["target"], 1) << command.dump();
    }
  }
  EXPECT_EQ(CommandsNamed(result, "write_flash_block").size(), 27u);
  const std::vector<Event> flashes = result.Of("flash");
  ASSERT_EQ(flashes.size(), 2u);
  // The first drive's flash stays unchanged and the second holds the container.
  EXPECT_EQ(flashes[0]["changed"], false);
  EXPECT_EQ(flashes[1]["sha256"], FlashWithTheContainer());
  EXPECT_EQ(Last(result, "control", "control", "cbDrv")["lines"][1],
            "ZEB     DVD-RW ZD-B16   B361");
}

TEST(UpdateScenarios, DriveOfAnotherModelChosenIsRefused) {
  const RunResult result = RunFile("update_drive_of_another_model_chosen_is_refused.json");
  const std::vector<Event> identifications = result.Of("identification");
  ASSERT_EQ(identifications.size(), 2u);
  EXPECT_EQ(identifications[1]["drive"], 1);
  // The second identification reports another model letter, so the update ends with the mismatch
  // box and no flash changes.
  EXPECT_EQ(identifications[1]["ModelLetter"], "U");
  EXPECT_EQ(Texts(result).back(), app::texts::kModelMismatch);
  EXPECT_TRUE(CommandsNamed(result, "write_flash_block").empty());
  for (const Event& flash : result.Of("flash")) {
    EXPECT_EQ(flash["changed"], false);
  }
  EXPECT_EQ(Last(result, "window", "window", "Form1")["close_box"], true);
}

}  // namespace
}  // namespace update_test
