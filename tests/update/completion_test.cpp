// After a successful write: the new identification in the drive list, the restart
// question, and the restart itself.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/texts.h"
#include "update_fixture.h"

namespace update_test {
namespace {

using emu::CommandKind;
using ::testing::ElementsAre;

constexpr Layout kContainerLayout{0, 881'486, 0x8000, 2};
constexpr const char* kLibraryFile = "/fake/current/wnaspi32.so";

class CompletionTest : public UpdateTest {
 protected:
  // The answer is queued before Click because the restart question comes up during the update; Yes
  // is the default, and nullopt queues nothing.
  void Run(std::optional<ui::MessageAnswer> answer = ui::MessageAnswer::Yes) {
    Start();
    SetLayout(kContainerLayout);
    if (answer) backend.Messages().Queue({*answer});
    Click();
  }
};

TEST_F(CompletionTest, UnreadableIdentificationLeavesTheListAndEnds) {
  config.adapters[0].devices[0].faults = {
      emu::Fault::Nth(CommandKind::kInquiry, 3).FailWith(emu::kSenseInvalidOpcode)};
  Run();
  EXPECT_EQ(Kinds().back(), CommandKind::kInquiry);
  EXPECT_EQ(window->cbDrv.Items().at(0), "ZEB     DVD-RW ZD-B16   B360");
  EXPECT_EQ(system.restart_requests, 0);
  EXPECT_TRUE(system.delete_requests.empty());
  ExpectEndUpdate(app::texts::kFlashMayError);
}

TEST_F(CompletionTest, IdentificationEndsAtAZeroByte) {
  // The 36-byte answer is all spaces, with the drive text from byte 8. Zeroing byte 20 cuts the
  // text after its 12th character, so the line reads "ZEB     DVD-".
  std::vector<std::uint8_t> inquiry(36, ' ');
  const std::string text = "ZEB     DVD-RW ZD-B16   B361";
  std::copy(text.begin(), text.end(), inquiry.begin() + 8);
  inquiry[20] = 0;
  config.adapters[0].devices[0].faults = {
      emu::Fault::Nth(CommandKind::kInquiry, 3).AnswerWith(inquiry)};
  Run(ui::MessageAnswer::No);
  EXPECT_EQ(window->cbDrv.Items().at(0), "ZEB     DVD-");
}

// Line k shows DriveTable entry ListDrive[k]; the line rewritten is the updated
// drive's, whichever line is selected and whatever drive is current meanwhile.
TEST_F(CompletionTest, RewritesTheLineOfTheUpdatedDrive) {
  // Three drives, with the update started on drive 2.
  config.adapters[0].devices = {emu::DeviceConfig::Zeb(0), emu::DeviceConfig::Zeb(1),
                                emu::DeviceConfig::Zeb(2)};
  Start(2);
  SetLayout(kContainerLayout);
  // Drive 1 has no line: line 1 shows drive 2.
  program->ListDrive = {0, 2};
  window->cbDrv.ClearItems();
  window->cbDrv.AddItem("line of drive 0");
  window->cbDrv.AddItem("line of drive 2");
  window->cbDrv.SetItemIndex(0);
  backend.At(2000, [this] { transport->CurrentDrive = 0; });
  Click();

  EXPECT_THAT(window->cbDrv.Items(),
              ElementsAre("line of drive 0", "ZEB     DVD-RW ZD-B16   B361"));
  EXPECT_EQ(window->cbDrv.ItemIndex(), 1);
  EXPECT_TRUE(window->cbDrv.Focused());
  for (const SentCommand& command : Sent())
    EXPECT_EQ(command.entry.target, 2) << emu::CommandKindName(command.entry.kind);
  EXPECT_THAT(CommittedFlash(0), ::testing::Each(0xFF));
}

// A disabled control cannot take the focus, so the list is given back first; the
// update's guard still holds while the question is up.
TEST_F(CompletionTest, TheDriveListTakesTheFocusWhileTheUpdateStillHolds) {
  std::optional<bool> list_enabled;
  std::optional<bool> list_focused;
  std::optional<bool> update_running;
  // The state is read while the success message is up, before the update has ended; the responder
  // supplies no answer of its own.
  backend.Messages().SetResponder([&](const ui::MessageBoxRequest& request) {
    if (request.text == app::texts::kFlashOk) {
      list_enabled = window->cbDrv.Enabled();
      list_focused = window->cbDrv.Focused();
      update_running = program->UpdateRunning;
    }
    return std::optional<ui::headless::ScriptedAnswer>();
  });
  Run(ui::MessageAnswer::No);
  EXPECT_EQ(list_enabled, true);
  EXPECT_EQ(list_focused, true);
  EXPECT_EQ(update_running, true);
}

TEST_F(CompletionTest, DeclinedRestartClosesTheAgreementDialog) {
  // Declining closes the agreement dialog once. Nothing is released, deleted or restarted, and the
  // main window's close box stays hidden.
  Run(ui::MessageAnswer::No);
  EXPECT_EQ(agreement_closes, 1);
  EXPECT_EQ(window->form_close_runs, 0);
  EXPECT_EQ(system.restart_requests, 0);
  EXPECT_EQ(system.privilege_requests, 0);
  EXPECT_TRUE(system.delete_requests.empty());
  EXPECT_FALSE(CloseBoxShown());
  ExpectProgramEnded();
}

// calls lists the fake system's calls in the order they must happen.
struct RestartCase {
  const char* name;
  std::uint32_t platform;
  bool library_file_present;
  std::vector<std::string> calls;
};

// clang-format off
const std::string kRelease = "free ./wnaspi32.so";
const std::string kDeletion = std::string("delete ") + kLibraryFile;
// Both families release the library and then delete its file; only the NT family also asks for the
// shutdown privilege. The deletion is requested even when the file is missing.
const RestartCase kRestartCases[] = {
    {"NtFamily", os::kPlatformNt, true, {kRelease, kDeletion, "privilege", "restart"}},
    {"WindowsFamily", os::kPlatformWindows, true, {kRelease, kDeletion, "restart"}},
    {"LibraryFileMissing", os::kPlatformNt, false, {kRelease, kDeletion, "privilege", "restart"}},
};
// clang-format on

class RestartTest : public CompletionTest, public ::testing::WithParamInterface<RestartCase> {};

// The library is released before its file is deleted; the restart is requested in
// every case, failures or not.
TEST_P(RestartTest, ReleasesDeletesAndRestarts) {
  system.version.platform_id = GetParam().platform;
  // The privilege and restart calls both fail here, and the call sequence and the program's end
  // are the same anyway.
  system.shutdown_privilege_result = false;
  system.restart_result = false;
  if (GetParam().library_file_present) system.files.insert(kLibraryFile);
  Run();
  EXPECT_EQ(system.calls, GetParam().calls);
  EXPECT_FALSE(system.files.contains(kLibraryFile));
  EXPECT_EQ(agreement_closes, 0);
  EXPECT_FALSE(CloseBoxShown());
  ExpectProgramEnded();
}

// Each instance is named after its case, so a failure reads as, for example,
// Systems/RestartTest.ReleasesDeletesAndRestarts/NtFamily.
INSTANTIATE_TEST_SUITE_P(Systems, RestartTest, ::testing::ValuesIn(kRestartCases),
                         [](const ::testing::TestParamInfo<RestartCase>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(CompletionTest, LongCurrentDirectoryIsNeverCut) {
  // The directory is 301 characters long, and the deletion path must be all of it plus
  // "/wnaspi32.so".
  system.current_directory = "/" + std::string(300, 'd');
  Run();
  EXPECT_EQ(system.delete_requests,
            std::vector<std::string>{system.current_directory + "/wnaspi32.so"});
  EXPECT_EQ(system.restart_requests, 1);
}

TEST_F(CompletionTest, UnknownCurrentDirectoryDeletesNothing) {
  // With no current directory, no deletion is requested, but the restart still is.
  system.current_directory.clear();
  Run();
  EXPECT_TRUE(system.delete_requests.empty());
  EXPECT_EQ(system.restart_requests, 1);
}

}  // namespace
}  // namespace update_test
