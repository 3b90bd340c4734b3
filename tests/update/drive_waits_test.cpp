// The two waits on the drive: the stop loop of B/D drives before the chunks, and
// the readiness loop after programming.
#include "drive_waits.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>

#include "app/texts.h"
#include "update_fixture.h"

namespace emu {
// Sense in test listings as key/ASC/ASCQ.
void PrintTo(const Sense& sense, std::ostream* os) {
  *os << std::hex << int{sense.key} << '/' << int{sense.asc} << '/' << int{sense.ascq};
}
}  // namespace emu

namespace update_test {
namespace {

using emu::CommandKind;

constexpr Layout kContainerLayout{0, 881'486, 0x8000, 2};
constexpr emu::Sense kPowerOnReset = emu::kSensePowerOnReset;
constexpr emu::Sense kMediumChanged{0x06, 0x28, 0x00};

class DriveWaitTest : public UpdateTest {
 protected:
  // Device 0 on adapter 0 is the drive the fixture starts on.
  emu::DeviceConfig& Drive() { return config.adapters[0].devices[0]; }

  void Run() {
    Start();
    SetLayout(kContainerLayout);
    Click();
  }

  // The commands of one kind with the time each was sent.
  std::vector<SentCommand> Of(CommandKind kind) const {
    std::vector<SentCommand> found;
    for (const SentCommand& command : Sent()) {
      if (command.entry.kind == kind) found.push_back(command);
    }
    return found;
  }

  // The first command sent after the last one of this kind.
  SentCommand After(CommandKind kind) const {
    // This scans backwards for the last command of the kind. at() throws out_of_range if that
    // command was the last one sent, and a kind that was never sent throws logic_error.
    const std::vector<SentCommand> sent = Sent();
    for (std::size_t i = sent.size(); i-- > 0;) {
      if (sent[i].entry.kind == kind) return sent.at(i + 1);
    }
    throw std::logic_error("no such command");
  }
};

TEST_F(DriveWaitTest, StopLoopEndsWithoutAMedium) {
  Run();
  // With no disc in, the single stop succeeds and the flash write follows at once.
  EXPECT_EQ(Of(CommandKind::kStartStop).size(), 1u);
  EXPECT_EQ(After(CommandKind::kStartStop).entry.kind, CommandKind::kWriteFlashBlock);
  // START STOP UNIT with every field zero asks for a stop; PREVENT ALLOW MEDIUM REMOVAL with byte
  // 4 set to 1 locks the tray. Both are padded to 12 bytes.
  EXPECT_THAT(Of(CommandKind::kStartStop)[0].entry.cdb,
              ::testing::ElementsAre(0x1B, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0));
  EXPECT_THAT(Of(CommandKind::kPreventRemoval)[0].entry.cdb,
              ::testing::ElementsAre(0x1E, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0));
}

TEST_F(DriveWaitTest, StopLoopEndsWhenTheMediumStops) {
  Drive().medium_present = true;
  Run();
  EXPECT_EQ(Of(CommandKind::kStartStop).size(), 1u);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

TEST_F(DriveWaitTest, StopLoopWaitsOneTickPerTryWhileTheDriveBecomesReady) {
  Drive().medium_present = true;
  // Three stops fail while the drive becomes ready, so four are sent. Each gap is positive and at
  // most 1000 ms, and the write goes out at the moment of the last stop.
  Drive().becoming_ready_commands = 3;
  Run();
  const std::vector<SentCommand> stops = Of(CommandKind::kStartStop);
  ASSERT_EQ(stops.size(), 4u);
  for (std::size_t i = 0; i + 1 < stops.size(); ++i) {
    EXPECT_GT(stops[i + 1].at - stops[i].at, 0);
    EXPECT_LE(stops[i + 1].at - stops[i].at, 1000);
  }
  EXPECT_EQ(After(CommandKind::kStartStop).at, stops.back().at);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

struct StopSense {
  const char* name;
  emu::Sense sense;
};

class NoMediumTest : public DriveWaitTest, public ::testing::WithParamInterface<StopSense> {};

// Every qualifier of ASC 3Ah says that no disc is in, and the flag bits of sense
// byte 2 are not part of the key: the first such answer leaves the loop.
TEST_P(NoMediumTest, LeavesTheStopLoopAtOnce) {
  // Every stop from the first fails with the case's sense; the first answer already leaves the
  // loop.
  Drive().faults = {emu::Fault::From(CommandKind::kStartStop, 1).FailWith(GetParam().sense)};
  Run();
  EXPECT_EQ(Of(CommandKind::kStartStop).size(), 1u);
  EXPECT_EQ(After(CommandKind::kStartStop).entry.kind, CommandKind::kWriteFlashBlock);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Senses, NoMediumTest, ::testing::Values(
    StopSense{"NoMedium", {0x02, 0x3A, 0x00}},
    StopSense{"TrayClosed", {0x02, 0x3A, 0x01}},
    StopSense{"TrayOpen", {0x02, 0x3A, 0x02}},
    StopSense{"FlagBit", {0x12, 0x3A, 0x00}},
    StopSense{"AllFlagBits", {0xF2, 0x3A, 0x02}}),
    [](const ::testing::TestParamInfo<StopSense>& param) { return std::string(param.param.name); });
// clang-format on

TEST_F(DriveWaitTest, StopLoopWaitsForABecomingReadyDriveWhateverItsFlagBits) {
  // The next two stops report becoming ready (ASC 04h, ASCQ 01h) with all flag bits of byte 2 set.
  // Each is waited for before the next try, and the third succeeds.
  Drive().faults = {emu::Fault::Next(CommandKind::kStartStop, 2).FailWith({0xF2, 0x04, 0x01})};
  Run();
  const std::vector<SentCommand> stops = Of(CommandKind::kStartStop);
  ASSERT_EQ(stops.size(), 3u);
  EXPECT_GT(stops[1].at - stops[0].at, 0);
  EXPECT_GT(stops[2].at - stops[1].at, 0);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

class StopUnitAttentionTest : public DriveWaitTest,
                              public ::testing::WithParamInterface<emu::Sense> {};

TEST_P(StopUnitAttentionTest, IsRetriedAtOnce) {
  Drive().faults = {emu::Fault::Next(CommandKind::kStartStop, 2).FailWith(GetParam())};
  Run();
  const std::vector<SentCommand> stops = Of(CommandKind::kStartStop);
  ASSERT_EQ(stops.size(), 3u);
  // Unit attention is retried without waiting, so all three stops share one moment.
  EXPECT_EQ(stops.front().at, stops.back().at);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 27u);
}

INSTANTIATE_TEST_SUITE_P(Senses, StopUnitAttentionTest,
                         ::testing::Values(kPowerOnReset, kMediumChanged));

struct EndlessStop {
  const char* name;
  bool becoming_ready;
};

class EndlessStopTest : public DriveWaitTest, public ::testing::WithParamInterface<EndlessStop> {};

// A drive that never stops its medium is not written to.
TEST_P(EndlessStopTest, GivesUpBeforeTheFlash) {
  // These are two ways never to stop: a drive that stays becoming ready for 1000 commands, or
  // every stop answered with medium changed. Both give up after kStopTries, with a stop as the
  // last command and nothing written.
  if (GetParam().becoming_ready) {
    Drive().medium_present = true;
    Drive().becoming_ready_commands = 1000;
  } else {
    Drive().faults = {emu::Fault::From(CommandKind::kStartStop, 1).FailWith(kMediumChanged)};
  }
  Run();
  const std::vector<SentCommand> stops = Of(CommandKind::kStartStop);
  EXPECT_EQ(stops.size(), static_cast<std::size_t>(update::kStopTries));
  EXPECT_EQ(Kinds().back(), CommandKind::kStartStop);
  EXPECT_EQ(Count(CommandKind::kWriteFlashBlock), 0u);
  ExpectEndUpdate(app::texts::kError911);
}

INSTANTIATE_TEST_SUITE_P(Drives, EndlessStopTest,
                         ::testing::Values(EndlessStop{"UnitAttention", false},
                                           EndlessStop{"BecomingReady", true}),
                         [](const ::testing::TestParamInfo<EndlessStop>& param) {
                           return std::string(param.param.name);
                         });

TEST_F(DriveWaitTest, ReadinessLoopRetriesUnitAttentionAtOnce) {
  Drive().no_medium_is_good = true;  // two unit attentions after programming, then ready
  Run();
  const std::vector<SentCommand> tests = Of(CommandKind::kTestUnitReady);
  ASSERT_EQ(tests.size(), 3u);
  // All three TEST UNIT READY commands and the INQUIRY after them go out at the same moment.
  EXPECT_EQ(tests.front().at, tests.back().at);
  EXPECT_EQ(After(CommandKind::kTestUnitReady).entry.kind, CommandKind::kInquiry);
  EXPECT_EQ(After(CommandKind::kTestUnitReady).at, tests.back().at);
  EXPECT_EQ(window->ProgressBar1.Position(), 60);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
}

class ReadinessSenseTest : public DriveWaitTest,
                           public ::testing::WithParamInterface<std::uint8_t> {};

// Only sense byte 2 equal to 06h as a whole keeps the loop going: a flag bit set
// (86h) or not ready (02h) goes straight on to the identification.
TEST_P(ReadinessSenseTest, OtherSenseEndsTheLoop) {
  // With no unit attentions of the drive's own, the only failing TEST UNIT READY is the injected
  // one, whose byte 2 is 86h or 02h with ASC 29h.
  Drive().zeb->unit_attention_commands = 0;
  Drive().faults = {
      emu::Fault::Nth(CommandKind::kTestUnitReady, 1).FailWith({GetParam(), 0x29, 0x00})};
  Run();
  EXPECT_EQ(Of(CommandKind::kTestUnitReady).size(), 1u);
  EXPECT_EQ(After(CommandKind::kTestUnitReady).entry.kind, CommandKind::kInquiry);
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
}

INSTANTIATE_TEST_SUITE_P(SenseByte2, ReadinessSenseTest, ::testing::Values(0x86, 0x02));

TEST_F(DriveWaitTest, ReadinessLoopIsBoundedAndTheIdentificationDecides) {
  // The drive answers unit attention far longer than the loop tries. After kReadinessTries the
  // INQUIRY runs anyway, and the update ends with the may-error message.
  Drive().zeb->unit_attention_commands = 1000;
  Run();
  EXPECT_EQ(Of(CommandKind::kTestUnitReady).size(),
            static_cast<std::size_t>(update::kReadinessTries));
  EXPECT_EQ(Kinds().back(), CommandKind::kInquiry);
  ExpectEndUpdate(app::texts::kFlashMayError);
}

}  // namespace
}  // namespace update_test
