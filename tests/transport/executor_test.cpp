/*
 * Tests the executor that prepares a request block, submits it to the manager, waits for
 * completion and keeps the last sense data. Time is injected through SetClock and SetPause, so
 * waits run without sleeping. In ExecutorTest a SteppingClock counts readings and the pauses are
 * only recorded. PacingTest advances a simulated time on each reading and pause to check how the
 * wait is paced. TimeoutTest steps a minute per reading to reach the request bound. The remaining
 * tests check requests refused before submission and the handling of a request abandoned after the
 * bound.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <optional>
#include <vector>

#include "transport/commands.h"
#include "transport/executor.h"
#include "transport/sense.h"
#include "transport_fixture.h"

namespace transport_test {
namespace {

using namespace std::chrono_literals;

// Fixed-format sense data with the given byte 2, ASC and ASCQ.
std::vector<std::uint8_t> Sense(std::uint8_t byte2, std::uint8_t asc, std::uint8_t ascq) {
  // 0x70 is the fixed-format current-error response code. Byte 7, the additional length, is 10, so
  // the data spans 18 bytes, matching SRB_SenseLen.
  std::vector<std::uint8_t> sense(18, 0);
  sense[0] = 0x70;
  sense[2] = byte2;
  sense[7] = 10;
  sense[12] = asc;
  sense[13] = ascq;
  return sense;
}

// Two drives, adapter/target 0/1 and 1/3. Pauses are recorded, never slept.
class ExecutorTest : public TransportFixture {
 protected:
  void SetUp() override {
    Connect({{0, 1}, {1, 3}});
    transport.SetClock([this] { return clock.Read(); });
    transport.SetPause([this](std::chrono::steady_clock::duration pause) { pauses.push_back(pause); });
  }

  SteppingClock clock;  // stands still: no request outlives the bound
  std::vector<std::chrono::steady_clock::duration> pauses;  // taken, never slept
};

// Fills the block with 0xAA to show which fields PrepareRequest rewrites. Drive 1 yields HaId 1
// and Target 3, every other header and command byte is zeroed, and SenseArea keeps 0xAA, so
// earlier sense survives the next request.
TEST_F(ExecutorTest, PrepareRequestClearsHeaderAndCommandButKeepsTheSenseArea) {
  transport.CurrentDrive = 1;
  aspi::ExecScsiCmd& block = transport.RequestBlock();
  std::memset(&block, 0xAA, sizeof block);

  transport::PrepareRequest(transport);

  EXPECT_EQ(block.SRB_Cmd, aspi::SC_EXEC_SCSI_CMD);
  EXPECT_EQ(block.SRB_Status, 0);
  EXPECT_EQ(block.SRB_HaId, 1);
  EXPECT_EQ(block.SRB_Flags, 0);
  EXPECT_EQ(block.SRB_Hdr_Rsvd, 0u);
  EXPECT_EQ(block.SRB_Target, 3);
  EXPECT_EQ(block.SRB_Lun, 0);
  EXPECT_EQ(block.SRB_Rsvd1, 0);
  EXPECT_EQ(block.SRB_BufLen, 0u);
  EXPECT_EQ(block.SRB_BufPointer, transport.DataBuffer().data());
  EXPECT_EQ(block.SRB_SenseLen, 18);
  EXPECT_EQ(block.SRB_CDBLen, 12);
  EXPECT_EQ(block.SRB_HaStat, 0);
  EXPECT_EQ(block.SRB_TargStat, 0);
  EXPECT_EQ(block.SRB_PostProc, nullptr);
  for (std::uint8_t byte : block.SRB_Rsvd2) EXPECT_EQ(byte, 0);
  for (std::uint8_t byte : block.CDBByte) EXPECT_EQ(byte, 0);
  for (std::uint8_t byte : block.SenseArea) EXPECT_EQ(byte, 0xAA);
}

// Unlisted values such as 0x03 and 0xFF must count as failure too.
TEST_F(ExecutorTest, OnlyStatusCompMeansSuccess) {
  for (std::uint8_t status : {aspi::SS_COMP, aspi::SS_ABORTED, aspi::SS_ERR, aspi::SS_INVALID_CMD,
                              aspi::SS_NO_DEVICE, std::uint8_t{0x03}, std::uint8_t{0xFF}}) {
    manager.responses.push_back({.status = status});
    EXPECT_EQ(transport::TestUnitReady(transport), status == aspi::SS_COMP) << int{status};
  }
}

// Fixed-format byte 2 0xE6 yields key 0x06. The successful Inquiry returns no sense, so the old
// key, ASC and ASCQ remain until the next command that reports sense replaces them.
TEST_F(ExecutorTest, CheckConditionLeavesSenseThatOutlivesALaterCommandWithoutSense) {
  manager.responses.push_back({.status = aspi::SS_ERR, .sense = Sense(0xE6, 0x29, 0x01)});
  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_EQ(transport::SenseByte2(transport), 0xE6);
  EXPECT_EQ(transport::SenseKey(transport), 0x06) << "the flag bits are not part of the key";
  EXPECT_EQ(transport::SenseAsc(transport), 0x29);
  EXPECT_EQ(transport::SenseAscq(transport), 0x01);

  EXPECT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(transport::SenseKey(transport), 0x06);
  EXPECT_EQ(transport::SenseAsc(transport), 0x29);
  EXPECT_EQ(transport::SenseAscq(transport), 0x01);

  manager.responses.push_back({.status = aspi::SS_ERR, .sense = Sense(0x05, 0x20, 0x00)});
  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_EQ(transport::SenseKey(transport), 0x05);
  EXPECT_EQ(transport::SenseAsc(transport), 0x20);
}

// Bits 4 to 7 of sense byte 2 are flags (filemark, end of medium, incorrect
// length, reserved), never part of the key.
TEST_F(ExecutorTest, TheSenseKeyIsTheLowFourBitsOfByte2WhateverItsFlagBits) {
  // The key is byte2 & 0x0F, so 0xF6 gives 0x06 and 0x10 gives 0x00.
  const struct {
    std::uint8_t byte2;
    std::uint8_t key;
  } cases[] = {{0x16, 0x06}, {0xF6, 0x06}, {0x12, 0x02}, {0xF2, 0x02}, {0x2F, 0x0F}, {0x10, 0x00}};
  for (const auto& c : cases) {
    manager.responses.push_back({.status = aspi::SS_ERR, .sense = Sense(c.byte2, 0x3A, 0x01)});
    EXPECT_FALSE(transport::TestUnitReady(transport));
    EXPECT_EQ(transport::SenseByte2(transport), c.byte2);
    EXPECT_EQ(transport::SenseKey(transport), c.key) << std::hex << int{c.byte2};
    EXPECT_EQ(transport::SenseAsc(transport), 0x3A);
    EXPECT_EQ(transport::SenseAscq(transport), 0x01);
  }
}

// A status other than pending on return from submission fails at once; the clock is never read
// because no wait begins.
TEST_F(ExecutorTest, RequestRefusedAtSubmissionFailsWithoutWaiting) {
  manager.responses.push_back({.status = aspi::SS_INVALID_HA});
  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_EQ(clock.Reads(), 0) << "the wait never started";
}

TEST_F(ExecutorTest, WaitsForACompletionFromTheManagersThread) {
  // The manager answers only once the executor has been polling for a while.
  const auto after_some_polls = [this] {
    while (clock.Reads() < 5) std::this_thread::yield();
  };
  // The manager returns SS_PENDING and completes on its own thread after five clock readings. The
  // data must appear only after the executor has seen the completion.
  manager.responses.push_back(
      {.data = {'Z', 'E', 'B'}, .completion = Completion::Async, .before_completion = after_some_polls});
  // A late failure completed asynchronously must still leave its sense for SenseKey and SenseAsc.
  manager.responses.push_back({.status = aspi::SS_ERR,
                               .sense = Sense(0x03, 0x0C, 0x00),
                               .completion = Completion::Async,
                               .before_completion = after_some_polls});

  EXPECT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(manager.commands[0].status_on_return, aspi::SS_PENDING);
  EXPECT_EQ(transport.DataBuffer()[0], 'Z');
  EXPECT_EQ(transport.DataBuffer()[2], 'B');

  EXPECT_FALSE(transport::WriteFlashBlock(transport, 0, 16));
  EXPECT_EQ(transport::SenseKey(transport), 0x03);
  EXPECT_EQ(transport::SenseAsc(transport), 0x0C);
}

// Time for the wait's pacing: each look at the clock takes 10 µs, and a pause moves
// the clock on by its length. The manager completes the pending request once the
// time waited reaches completes_after.
class PacingTest : public ExecutorTest {
 protected:
  // Each clock reading adds 10 µs and each pause adds its own length, and both check whether the
  // pending request is due.
  void SetUp() override {
    ExecutorTest::SetUp();
    transport.SetClock([this] {
      now += 10us;
      CompleteWhenDue();
      return now;
    });
    transport.SetPause([this](std::chrono::steady_clock::duration pause) {
      pauses.push_back(pause);
      now += pause;
      CompleteWhenDue();
    });
    // The manager never completes by itself; CompleteWhenDue calls CompleteLate once the simulated
    // time reaches completes_after.
    manager.responses.push_back({.completion = Completion::Never});
  }
  // Skips until the time reaches completes_after, and also when nothing is pending, so a request
  // completes only once.
  void CompleteWhenDue() {
    if (now - std::chrono::steady_clock::time_point{} < completes_after || manager.pending == nullptr) return;
    completed_at = now;
    manager.CompleteLate({.data = {'L', 'A', 'T', 'E'}});
  }

  std::chrono::steady_clock::time_point now{};
  std::chrono::steady_clock::duration completes_after{};
  std::optional<std::chrono::steady_clock::time_point> completed_at;
};

// At 10 µs a reading, 900 µs is about 90 readings, all inside the first millisecond, which the
// wait spends yielding without any pause.
TEST_F(PacingTest, ACommandOverWithinTheFirstMillisecondIsSeenWithoutAPause) {
  completes_after = 900us;
  EXPECT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(transport.DataBuffer()[0], 'L');
  EXPECT_TRUE(pauses.empty()) << "the wait only yielded";
}

// After 1 ms of spinning, the first pause is 125 µs, an eighth of the time waited. Pauses never
// shrink and are capped at 2 ms. The completion at 5 s is therefore seen within one pause plus one
// reading.
TEST_F(PacingTest, ALateCommandIsAwaitedInPausesThatGrowWithTheTimeWaitedUpToTwoMilliseconds) {
  completes_after = 5s;
  EXPECT_TRUE(transport::Inquiry(transport, 36));
  EXPECT_EQ(transport.DataBuffer()[3], 'E');
  ASSERT_TRUE(completed_at.has_value());
  EXPECT_LE(now - *completed_at, 2ms + 10us) << "seen at most one pause after it was over";

  ASSERT_FALSE(pauses.empty());
  EXPECT_EQ(pauses.front(), 125us) << "the first pause after 1 ms of spinning: an eighth of it";
  EXPECT_TRUE(std::ranges::is_sorted(pauses)) << "pauses only grow";
  EXPECT_EQ(pauses.back(), 2ms);
  // About 2 500 looks for 5 s: next to no CPU.
  EXPECT_LT(pauses.size(), 5s / 2ms + 40);
}

// With a zero spin period the first pause uses the 50 µs floor.
TEST_F(PacingTest, WithoutASpinPeriodTheWaitPausesAtOnceForAtLeast50Microseconds) {
  transport.SetSpinPeriod(0s);
  completes_after = 3ms;
  EXPECT_TRUE(transport::Inquiry(transport, 36));
  ASSERT_FALSE(pauses.empty());
  EXPECT_EQ(pauses.front(), 50us);
}

// Each case builds its own system, manager and transport, so an earlier refusal cannot affect the
// next. Two drives are found, so index 2 is past them and 200 is past the table. 65537 exceeds the
// 65536-byte buffer. None may reach the manager.
TEST_F(ExecutorTest, RefusesWithoutSubmittingWhatWouldBeUnsafe) {
  struct Case {
    const char* why;
    std::function<void(transport::Transport&)> arrange;
    std::function<bool(transport::Transport&)> send;
  };
  const Case cases[] = {
      {"current drive beyond the found ones", [](auto& t) { t.CurrentDrive = 2; },
       [](auto& t) { return transport::TestUnitReady(t); }},
      {"current drive beyond the table", [](auto& t) { t.CurrentDrive = 200; },
       [](auto& t) { return transport::TestUnitReady(t); }},
      {"transfer longer than the data buffer", [](auto&) {},
       [](auto& t) { return transport::ReadVendorBlock(t, 65537, 7); }},
      {"no manager loaded", [](auto& t) { transport::ReleaseAspi(t); },
       [](auto& t) { return transport::TestUnitReady(t); }},
  };
  for (const Case& c : cases) {
    os::FakeSystem other_system;
    FakeAspiManager other_manager;
    other_manager.devices = {{{0, 1}, aspi::DTYPE_CDROM}, {{0, 2}, aspi::DTYPE_CDROM}};
    other_manager.InstallAt(other_system);
    transport::Transport fresh(other_system);
    ASSERT_TRUE(transport::InitAspi(fresh));
    c.arrange(fresh);
    EXPECT_FALSE(c.send(fresh)) << c.why;
    EXPECT_TRUE(other_manager.commands.empty()) << c.why;
  }
}

// The boundary case: 65536 bytes equals the buffer size and is sent.
TEST_F(ExecutorTest, ALengthOfExactlyTheDataBufferIsSent) {
  EXPECT_TRUE(transport::ReadVendorBlock(transport, 65536, 7));
  EXPECT_EQ(manager.commands.size(), 1u);
}

class TimeoutTest : public ExecutorTest {
 protected:
  void SetUp() override {
    ExecutorTest::SetUp();
    // Each clock reading advances a minute, so readings count elapsed minutes.
    clock.SetStep(1min);
  }
};

TEST_F(TimeoutTest, ARequestThatNeverCompletesFailsAfterFifteenMinutes) {
  manager.responses.push_back({.completion = Completion::Never});
  EXPECT_FALSE(transport::ReadModelInfo(transport));
  // Abandoning after the bound marks the transport so later requests are refused.
  EXPECT_EQ(clock.Reads(), 16) << "one reading to start, then one a minute until 15 minutes are over";
  EXPECT_TRUE(transport.RequestAbandoned());
}

TEST_F(TimeoutTest, TheBoundCanBeChosen) {
  transport.SetRequestBound(3min);
  manager.responses.push_back({.completion = Completion::Never});
  EXPECT_FALSE(transport::ReadModelInfo(transport));
  // A 3-minute bound takes one start reading plus three more.
  EXPECT_EQ(clock.Reads(), 4);
}

// After abandonment the transport uses a new block and buffer. The late completion writes only
// into the abandoned memory, leaving the new buffer, sense and status untouched.
TEST_F(TimeoutTest, TheAbandonedBlockAndBufferAreNeverReused) {
  manager.responses.push_back({.completion = Completion::Never});
  ASSERT_FALSE(transport::ReadModelInfo(transport));
  aspi::ExecScsiCmd* abandoned = manager.pending;
  ASSERT_NE(abandoned, nullptr);
  EXPECT_NE(&transport.RequestBlock(), abandoned);
  EXPECT_NE(transport.DataBuffer().data(), abandoned->SRB_BufPointer);

  // The manager finishes late; only the abandoned memory sees its answer.
  transport.DataBuffer()[0] = 0x11;
  manager.CompleteLate({.sense = Sense(0x02, 0x04, 0x01), .data = {'L', 'A', 'T', 'E'}});
  EXPECT_EQ(static_cast<std::uint8_t*>(abandoned->SRB_BufPointer)[0], 'L');
  EXPECT_EQ(transport.DataBuffer()[0], 0x11);
  EXPECT_EQ(transport::SenseKey(transport), 0);
  EXPECT_EQ(transport.RequestBlock().SRB_Status, 0);
}

// After an abandoned request, commands fail without reaching the manager or reading the clock.
TEST_F(TimeoutTest, EveryLaterCommandIsRefusedAtOnce) {
  manager.responses.push_back({.completion = Completion::Never});
  ASSERT_FALSE(transport::ReadModelInfo(transport));
  const int reads = clock.Reads();

  EXPECT_FALSE(transport::TestUnitReady(transport));
  EXPECT_FALSE(transport::EndFlash(transport));
  EXPECT_EQ(manager.commands.size(), 1u) << "nothing more reached the manager";
  EXPECT_EQ(clock.Reads(), reads) << "nothing more was waited for";
}

// Release clears AspiModule but keeps the library open, since the manager may still write to the
// abandoned request.
TEST_F(TimeoutTest, TheLibraryStaysLoadedWhileTheManagerMayStillRunForTheRequest) {
  manager.responses.push_back({.completion = Completion::Never});
  ASSERT_FALSE(transport::ReadModelInfo(transport));
  transport::ReleaseAspi(transport);
  EXPECT_EQ(transport.AspiModule, nullptr);
  EXPECT_TRUE(system.freed_libraries.empty());
  EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 1);
}

// The ending transport abandons a request and is destroyed. Its library stays open, making the
// open count 2 with the fixture's, and the late completion must still find the abandoned buffer
// alive.
TEST_F(TimeoutTest, AbandonedMemoryOutlivesTheTransport) {
  {
    transport::Transport ending(system);
    ASSERT_TRUE(transport::InitAspi(ending));
    ending.SetClock([this] { return clock.Read(); });
    manager.responses.push_back({.completion = Completion::Never});
    ASSERT_FALSE(transport::Inquiry(ending, 36));
  }
  // Loaded by the fixture's transport and by the ended one, which kept it: the
  // manager may still run for the request.
  EXPECT_EQ(system.OpenCount("./wnaspi32.so"), 2);
  // Under the address sanitizer a write into freed memory would fail here.
  manager.CompleteLate({.data = std::vector<std::uint8_t>(36, 0x5A)});
}

}  // namespace
}  // namespace transport_test
