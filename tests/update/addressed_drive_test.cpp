// The drive an update addresses: the one current at the click, identified anew
// when it is not the drive identified at start-up, and never changed by window
// events while the update runs.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/texts.h"
#include "transport/commands.h"
#include "update_fixture.h"

namespace update_test {
namespace {

using emu::CommandKind;

constexpr Layout kContainerLayout{0, 881'486, 0x8000, 2};

struct Snapshot {
  bool update_running;
  bool list_enabled;
  bool version_field_enabled;
  bool update_enabled;
  bool exit_enabled;
  bool close_box;
  int shutdown_inhibitors_held;
};

class GuardTest : public UpdateTest {
 protected:
  Snapshot Take() const {
    return {program->UpdateRunning,      window->cbDrv.Enabled(),   window->eUpdate.Enabled(),
            window->bbFlash.Enabled(),   window->btnExit.Enabled(), CloseBoxShown(),
            system.shutdown_inhibitors_held};
  }
};

// During the completion's wait the user picks the other drive, clicks the version
// field, closes the window, and a handler even sets the current drive: none of it
// reaches the update.
TEST_F(GuardTest, WindowEventsDoNotDisturbARunningUpdate) {
  config.adapters[0].devices.push_back(emu::DeviceConfig::Zeb(1));
  Start(0);
  SetLayout(kContainerLayout);
  std::optional<Snapshot> during;
  backend.At(3000, [&] {
    during = Take();
    window->cbDrv.UserSelect(1);
    for (int i = 0; i < 5; ++i) window->eUpdate.UserClick();
    window->Close();
    transport->CurrentDrive = 1;
  });
  Click();

  ASSERT_TRUE(during.has_value());
  EXPECT_TRUE(during->update_running);
  EXPECT_FALSE(during->list_enabled);
  EXPECT_FALSE(during->version_field_enabled);
  EXPECT_FALSE(during->update_enabled);
  EXPECT_FALSE(during->exit_enabled);
  EXPECT_FALSE(during->close_box);
  EXPECT_EQ(during->shutdown_inhibitors_held, 1);

  EXPECT_EQ(window->form_close_runs, 0);
  EXPECT_EQ(window->cbDrv.ItemIndex(), 0);
  for (const SentCommand& command : Sent())
    EXPECT_EQ(command.entry.target, 0) << emu::CommandKindName(command.entry.kind);
  EXPECT_EQ(window->cbDrv.Items().at(0), "ZEB     DVD-RW ZD-B16   B361");
  EXPECT_EQ(window->cbDrv.Items().at(1), "ZEB     DVD-RW ZD-B16   B360");
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});

  // The ending gives back what the update held, but not Update and Exit.
  const Snapshot after = Take();
  EXPECT_FALSE(after.update_running);
  EXPECT_TRUE(after.list_enabled);
  EXPECT_TRUE(after.version_field_enabled);
  EXPECT_FALSE(after.update_enabled);
  EXPECT_FALSE(after.exit_enabled);
  EXPECT_EQ(after.shutdown_inhibitors_held, 0);
  EXPECT_EQ(system.shutdown_inhibitions.size(), 1u);
}

TEST_F(GuardTest, GoesOnWithoutALoginManager) {
  system.can_inhibit_shutdown = false;
  Start();
  SetLayout(kContainerLayout);
  Click();
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
}

TEST_F(GuardTest, NoSecondUpdateInsideARunningOne) {
  Start();
  SetLayout(kContainerLayout);
  program->UpdateRunning = true;
  Click();
  EXPECT_TRUE(Sent().empty());
  EXPECT_TRUE(backend.MessageBoxes().empty());
  EXPECT_TRUE(window->bbFlash.Enabled());
}

class OtherDriveTest : public UpdateTest {
 protected:
  // Drive 0 (a B drive) was identified at start-up; the user picked drive 1.
  void StartOnDriveOne(std::uint8_t letter) {
    config.adapters[0].devices.push_back(emu::DeviceConfig::Zeb(1));
    SetModel(1, letter);
    Start(0);
    SetLayout(kContainerLayout);
    program->ModelLetter = 'B';
    program->ContainerPayloadLength = 881'454;
    transport->CurrentDrive = 1;
    window->cbDrv.SetItemIndex(1);
  }

  // What identification found when the update asked for it.
  struct Seen {
    std::uint8_t current_drive;
    std::uint8_t model_letter;
    package::WorkingFields layout;
  };
  std::vector<Seen> seen;

  // Stands in for the identification: reads the drive's model letter and, for a
  // B drive, sets the container layout; ends as given.
  void IdentifyLikeTheProgram(app::IdentificationEnd end = app::IdentificationEnd::kReady) {
    identify = [this, end] {
      seen.push_back({transport->CurrentDrive, program->ModelLetter, package->Working()});
      EXPECT_TRUE(transport::ReadModelInfo(*transport));
      program->ModelLetter = transport->DataBuffer()[0];
      program->IdentifiedDrive = transport->CurrentDrive;
      if (program->ModelLetter == 'B') SetLayout(kContainerLayout);
      return end;
    };
  }
};

TEST_F(OtherDriveTest, ADriveOfAnotherModelIsRefused) {
  StartOnDriveOne('M');
  IdentifyLikeTheProgram();
  Click();

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].current_drive, 1);
  EXPECT_EQ(seen[0].model_letter, 0);
  EXPECT_EQ(seen[0].layout.FlashStart, 0u);
  EXPECT_EQ(seen[0].layout.FlashEnd, 0u);
  EXPECT_EQ(seen[0].layout.BlockSize, 0u);
  EXPECT_EQ(seen[0].layout.PackageMode, package::kModeRawImage);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kModelMismatch});
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 0u);
  for (const SentCommand& command : Sent()) EXPECT_EQ(command.entry.target, 1);
  ExpectProgramEnded();
}

TEST_F(OtherDriveTest, ADriveOfTheSameModelIsWrittenWithItsOwnLayout) {
  StartOnDriveOne('B');
  IdentifyLikeTheProgram();
  Click();

  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
  for (const SentCommand& command : Sent()) EXPECT_EQ(command.entry.target, 1);
  EXPECT_EQ(Bytes(CommittedFlash(1), 0, 881'486), Bytes(Container(), 0, 881'486));
  EXPECT_THAT(CommittedFlash(0), ::testing::Each(0xFF));
  EXPECT_EQ(window->cbDrv.Items().at(1), "ZEB     DVD-RW ZD-B16   B361");
}

TEST_F(OtherDriveTest, IdentificationThatEndsTheProgramEndsTheUpdate) {
  StartOnDriveOne('B');
  identify = [this] {
    app::EndProgram(*program);
    return app::IdentificationEnd::kProgramEnded;
  };
  Click();
  EXPECT_TRUE(Sent().empty());
  ExpectMainWindowKept();
  ExpectProgramEnded();
}

// The user read no message before pressing Update: any message of this
// identification ends the update before the vendor setting.
TEST_F(OtherDriveTest, IdentificationThatShowsAMessageEndsTheUpdate) {
  StartOnDriveOne('B');
  IdentifyLikeTheProgram(app::IdentificationEnd::kMessageShown);
  Click();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(Kinds(), std::vector<CommandKind>{CommandKind::kReadModelInfo});
  EXPECT_TRUE(backend.MessageBoxes().empty()) << "the identification shows its own message";
  ExpectMainWindowKept();
  ExpectProgramEnded();
}

TEST_F(OtherDriveTest, TheIdentifiedDriveIsNotIdentifiedAgain) {
  StartOnDriveOne('B');
  transport->CurrentDrive = 0;
  Click();
  EXPECT_EQ(identifications, 0);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

}  // namespace
}  // namespace update_test
