// Faults injected per command kind: failures with sense, refusal, a changed status,
// replacement data, completion from another thread, and no completion at all.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

#include "emu/clocked_completions.h"
#include "emu/config.h"
#include "emu/emulator.h"
#include "request.h"

namespace emu_test {
namespace {

using ::testing::ElementsAre;
using std::chrono_literals::operator""ms;
using Kind = emu::CommandKind;

// Adds the fault to the default configuration's first device, the drive at adapter 0, target 0.
emu::Config WithFault(const emu::Fault& fault) {
  emu::Config config = emu::Config::Default();
  config.adapters[0].devices[0].faults.push_back(fault);
  return config;
}

// Statuses of TEST UNIT READY sent `count` times to a drive with a medium.
std::vector<std::uint8_t> ReadinessStatuses(emu::Emulator& emulator, int count) {
  std::vector<std::uint8_t> statuses;
  for (int i = 0; i < count; ++i) statuses.push_back(Send(emulator, TestUnitReadyCdb()).status());
  return statuses;
}

// Without a medium the default drive fails TEST UNIT READY with 02 3A 00 (see the delayed
// completion test), which would hide the injected faults.
emu::Config WithMedium(emu::Config config) {
  config.adapters[0].devices[0].medium_present = true;
  return config;
}

// Nth(2) hits only the second TEST UNIT READY, From(3) the third and later ones, and Next(2) the
// two that follow the fault being added, here at construction. An INQUIRY fault leaves TEST UNIT
// READY alone, and the INQUIRY sent first does not move the TEST UNIT READY count.
TEST(Faults, TriggersHitTheCountedCommandsOfTheirKindOnly) {
  constexpr std::uint8_t ok = aspi::SS_COMP;
  constexpr std::uint8_t err = aspi::SS_ERR;
  const emu::Sense sense{0x02, 0x04, 0x01};
  struct Case {
    emu::Fault fault;
    std::vector<std::uint8_t> statuses;
  };
  for (const Case& c : {Case{emu::Fault::Nth(Kind::kTestUnitReady, 2).FailWith(sense), {ok, err, ok, ok}},
                        Case{emu::Fault::From(Kind::kTestUnitReady, 3).FailWith(sense), {ok, ok, err, err}},
                        Case{emu::Fault::Next(Kind::kTestUnitReady, 2).FailWith(sense), {err, err, ok, ok}},
                        Case{emu::Fault::From(Kind::kInquiry, 1).FailWith(sense), {ok, ok, ok, ok}}}) {
    emu::Emulator emulator(WithMedium(WithFault(c.fault)));
    Read(emulator, InquiryCdb(), 36);  // another kind does not advance the count
    EXPECT_EQ(ReadinessStatuses(emulator, 4), c.statuses);
  }
}

// A drive that is gone: from its n-th command on, of whatever kind, every command
// fails in the transport, or never completes.
TEST(Faults, AnyKindCountsEveryCommandOfTheDevice) {
  // The INQUIRY and TEST UNIT READY below are the first two commands; from the third on, every
  // command fails with a selection timeout. The target status stays good, no sense is written and
  // no data reaches the buffer.
  emu::Emulator emulator(WithMedium(WithFault(
      emu::Fault::From(Kind::kAny, 3).FailInTransport(aspi::HASTAT_SEL_TO))));
  EXPECT_EQ(Read(emulator, InquiryCdb(), 36).status(), aspi::SS_COMP);
  EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).status(), aspi::SS_COMP);
  for (const Cdb& cdb : {InquiryCdb(), TestUnitReadyCdb(), ReadModelInfoCdb()}) {
    Request request = Read(emulator, cdb, 36);
    EXPECT_EQ(request.status(), aspi::SS_ERR);
    EXPECT_EQ(request.srb.SRB_HaStat, aspi::HASTAT_SEL_TO);
    EXPECT_EQ(request.srb.SRB_TargStat, aspi::STATUS_GOOD);
    EXPECT_EQ(request.srb.SenseArea[2], 0) << "no sense";
    EXPECT_EQ(request.buffer[0], kUntouched);
  }

  // The next command matches both faults. The later-added NeverComplete wins, so it stays pending.
  // The command after that falls under From(any, 3) again.
  emulator.AddFault(0, 0, emu::Fault::Next(Kind::kAny, 1).NeverComplete());
  Request lost(0, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  EXPECT_EQ(emulator.SendCommand(&lost.srb), aspi::SS_PENDING);
  EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).srb.SRB_HaStat, aspi::HASTAT_SEL_TO);
}

// The write gets both a sense and a transport failure. The transport failure decides the result,
// and the staged flash keeps its 0xFF byte.
TEST(Faults, TransportErrorLeavesTheDriveAsItWas) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kWriteFlashBlock, 1)
                                       .FailWith({0x03, 0x0C, 0x00})
                                       .FailInTransport(aspi::HASTAT_TIMEOUT)));
  emulator.KeepLog();
  Request request = Write(emulator, WriteFlashBlockCdb(0, 4), {1, 2, 3, 4});
  EXPECT_EQ(request.status(), aspi::SS_ERR);
  EXPECT_EQ(request.srb.SRB_HaStat, aspi::HASTAT_TIMEOUT);
  EXPECT_EQ(request.srb.SenseArea[2], 0) << "the transport error wins over the sense";
  EXPECT_EQ(emulator.StagedFlash(0, 0)[0], 0xFF);
  EXPECT_EQ(emulator.Log().back().result.sense, std::nullopt);
}

// Three commands have already run, so Next(1) hits the fourth, the first one sent after the fault
// was added.
TEST(Faults, NextCountsFromWhenTheFaultIsAdded) {
  emu::Emulator emulator(WithMedium(emu::Config::Default()));
  ReadinessStatuses(emulator, 3);
  emulator.AddFault(0, 0, emu::Fault::Next(Kind::kTestUnitReady, 1).FailWith({0x06, 0x29, 0x00}));
  EXPECT_THAT(ReadinessStatuses(emulator, 2), ElementsAre(aspi::SS_ERR, aspi::SS_COMP));
}

// The sense key 0x83 keeps its high flag bit. SenseArea[0] is 0x70, and the staged flash keeps its
// 0xFF byte.
TEST(Faults, FailedCommandCarriesTheSenseAndChangesNothing) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kWriteFlashBlock, 1).FailWith({0x83, 0x0C, 0x02})));
  Request request = Write(emulator, WriteFlashBlockCdb(0, 4), {1, 2, 3, 4});
  EXPECT_EQ(request.status(), aspi::SS_ERR);
  EXPECT_EQ(request.srb.SRB_TargStat, aspi::STATUS_CHKCOND);
  EXPECT_EQ(request.srb.SenseArea[0], 0x70);
  EXPECT_EQ(request.sense(), (emu::Sense{0x83, 0x0C, 0x02}));  // flag bits kept with the key
  EXPECT_EQ(emulator.StagedFlash(0, 0)[0], 0xFF);
}

// A failed read writes no data; every byte keeps the kUntouched marker.
TEST(Faults, FailedReadLeavesTheBufferUntouched) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kReadFlashSize, 1).FailWith({0x04, 0x44, 0x00})));
  Request request = Read(emulator, ReadFlashSizeCdb(), 4);
  EXPECT_EQ(request.status(), aspi::SS_ERR);
  EXPECT_THAT(request.data(4), ElementsAre(kUntouched, kUntouched, kUntouched, kUntouched));
}

// The refusal status is both returned by SendCommand and written into the request. No data is
// written, and the log marks the delivery as refused.
TEST(Faults, RefusalSetsTheStatusAtOnceAndReturnsIt) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kInquiry, 1).RefuseWith(aspi::SS_INVALID_HA)));
  emulator.KeepLog();
  Request request(0, 0, InquiryCdb(), aspi::SRB_DIR_IN, 36);
  EXPECT_EQ(emulator.SendCommand(&request.srb), aspi::SS_INVALID_HA);
  EXPECT_EQ(request.status(), aspi::SS_INVALID_HA);
  EXPECT_EQ(request.buffer[0], kUntouched);
  EXPECT_EQ(emulator.Log().back().delivery, emu::Delivery::kRefused);
}

// Only the two replacement bytes are written; bytes 2 and 3 stay untouched although four were
// asked for.
TEST(Faults, ReplacementDataIsAnsweredInsteadOfTheDrives) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kReadFlashSize, 1).AnswerWith({0x00, 0x10})));
  Request request = Read(emulator, ReadFlashSizeCdb(), 4);
  ASSERT_EQ(request.status(), aspi::SS_COMP);
  EXPECT_THAT(request.data(4), ElementsAre(0x00, 0x10, kUntouched, kUntouched));
  // Never more than the transfer length.
  emulator.AddFault(0, 0,
                    emu::Fault::Next(Kind::kReadFlashSize, 1).AnswerWith(std::vector<std::uint8_t>(8, 1)));
  EXPECT_EQ(Read(emulator, ReadFlashSizeCdb(), 4).buffer[4], kUntouched);
}

// Only the reported status changes; the programming itself still happens, as the unit attention on
// the next command shows.
TEST(Faults, StatusOverrideReplacesOnlyTheStatus) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kProgramFlash, 1).ReportStatus(aspi::SS_ABORTED)));
  EXPECT_EQ(Send(emulator, ProgramFlashCdb(0, 16)).status(), aspi::SS_ABORTED);
  // The drive did program: it restarts with unit attention.
  EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).sense(), (emu::Sense{0x06, 0x29, 0x00}));
}

// Both commands return pending at once and are completed later from another thread. The read is
// due after 30 ms, the TEST UNIT READY after 20 ms. The drive has no medium, so the delayed TEST
// UNIT READY fails with 02 3A 00. Log entry 0 is the read, because it was sent first.
TEST(Faults, DelayedCompletionArrivesFromAnotherThreadWithDataAndSense) {
  emu::Emulator emulator(WithFault(emu::Fault::From(Kind::kReadModelInfo, 1).CompleteAfter(30ms)));
  emulator.KeepLog();
  emulator.AddFault(0, 0, emu::Fault::Nth(Kind::kTestUnitReady, 1).CompleteAfter(20ms));
  Request read(0, 0, ReadModelInfoCdb(), aspi::SRB_DIR_IN, 84);
  Request failed(0, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);

  EXPECT_EQ(emulator.SendCommand(&read.srb), aspi::SS_PENDING);
  EXPECT_EQ(emulator.SendCommand(&failed.srb), aspi::SS_PENDING);

  EXPECT_EQ(WaitForStatus(read), aspi::SS_COMP);
  EXPECT_EQ(read.buffer[0], 'B');
  EXPECT_EQ(WaitForStatus(failed), aspi::SS_ERR);
  EXPECT_EQ(failed.sense(), (emu::Sense{0x02, 0x3A, 0x00}));
  EXPECT_EQ(emulator.Log()[0].delivery, emu::Delivery::kDelayed);
  EXPECT_EQ(emulator.Log()[0].delay, 30ms);
}

// On a clock the caller runs, a delayed request completes only when the clock has
// reached its moment, in the order the moments fall, and no thread is involved.
TEST(Faults, DelayedCompletionOnTheCallersClockWaitsForThatClock) {
  // The clock starts at 1000 ms. The TEST UNIT READY is due at 1200 and the read at 1300, so the
  // earliest due time reported is 1200.
  std::chrono::milliseconds now{1000};
  emu::ClockedCompletions completions([&now] { return now; });
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kReadModelInfo, 1).CompleteAfter(300ms)),
                         completions);
  emulator.AddFault(0, 0, emu::Fault::Nth(Kind::kTestUnitReady, 1).CompleteAfter(200ms));
  Request read(0, 0, ReadModelInfoCdb(), aspi::SRB_DIR_IN, 84);
  Request failed(0, 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, 0);
  EXPECT_EQ(emulator.SendCommand(&read.srb), aspi::SS_PENDING);
  EXPECT_EQ(emulator.SendCommand(&failed.srb), aspi::SS_PENDING);
  EXPECT_EQ(completions.NextDue(), 1200ms);

  // One millisecond early, RunDue completes nothing.
  now = 1199ms;
  completions.RunDue();
  EXPECT_EQ(failed.status(), aspi::SS_PENDING);
  now = 1200ms;
  completions.RunDue();
  EXPECT_EQ(failed.status(), aspi::SS_ERR);
  EXPECT_EQ(failed.sense(), (emu::Sense{0x02, 0x3A, 0x00}));
  EXPECT_EQ(read.status(), aspi::SS_PENDING);
  EXPECT_EQ(completions.NextDue(), 1300ms);

  // Any time past the last due moment completes what is left, after which nothing is due.
  now = 5000ms;
  completions.RunDue();
  EXPECT_EQ(read.status(), aspi::SS_COMP);
  EXPECT_EQ(read.buffer[0], 'B');
  EXPECT_EQ(completions.NextDue(), std::nullopt);
}

// The lost INQUIRY stays pending with an untouched buffer even after a later INQUIRY succeeds, and
// its log entry says it will never be delivered.
TEST(Faults, NeverCompletingCommandStaysPendingAndTheNextOneWorks) {
  emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kInquiry, 1).NeverComplete()));
  emulator.KeepLog();
  Request lost(0, 0, InquiryCdb(), aspi::SRB_DIR_IN, 36);
  EXPECT_EQ(emulator.SendCommand(&lost.srb), aspi::SS_PENDING);
  EXPECT_EQ(Read(emulator, InquiryCdb(), 36).status(), aspi::SS_COMP);
  EXPECT_EQ(lost.status(), aspi::SS_PENDING);
  EXPECT_EQ(lost.buffer[0], kUntouched);
  EXPECT_EQ(emulator.Log()[0].delivery, emu::Delivery::kNever);
}

// The request outlives the emulator. Its 60-second completion is still waiting when the emulator
// goes, and it never arrives.
TEST(Faults, DestroyingTheEmulatorDropsCompletionsNotYetDue) {
  Request request(0, 0, InquiryCdb(), aspi::SRB_DIR_IN, 36);
  {
    emu::Emulator emulator(WithFault(emu::Fault::Nth(Kind::kInquiry, 1).CompleteAfter(60'000ms)));
    EXPECT_EQ(emulator.SendCommand(&request.srb), aspi::SS_PENDING);
  }
  EXPECT_EQ(request.status(), aspi::SS_PENDING);
  EXPECT_EQ(request.buffer[0], kUntouched);
}

// The first INQUIRY matches only From(1), so it gets 04 00 00. The second matches both faults, and
// the later-listed Nth(2) gives 03 11 00.
TEST(Faults, LaterFaultWinsWhereBothHitOneCommand) {
  emu::Config config = WithFault(emu::Fault::From(Kind::kInquiry, 1).FailWith({0x04, 0x00, 0x00}));
  config.adapters[0].devices[0].faults.push_back(
      emu::Fault::Nth(Kind::kInquiry, 2).FailWith({0x03, 0x11, 0x00}));
  emu::Emulator emulator(config);
  EXPECT_EQ(Read(emulator, InquiryCdb(), 36).sense(), (emu::Sense{0x04, 0x00, 0x00}));
  EXPECT_EQ(Read(emulator, InquiryCdb(), 36).sense(), (emu::Sense{0x03, 0x11, 0x00}));
}

}  // namespace
}  // namespace emu_test
