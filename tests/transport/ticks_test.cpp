// Timer1, its tick handler and WaitTicks, on the headless backend's virtual clock.
#include <gtest/gtest.h>

#include "transport/commands.h"
#include "transport/ticks.h"
#include "transport_fixture.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/timer.h"

namespace transport_test {
namespace {

using ui::headless::Milliseconds;

// Each test starts connected to one CD-ROM drive, with the timer's ticks going to the transport's
// tick handler and the timer, progress bar and application handed to the transport.
class TicksTest : public TransportFixture {
 protected:
  void SetUp() override {
    Connect();
    timer.OnTimer = [this](ui::Component&) { transport::Timer1Timer(transport); };
    transport.Timer1 = &timer;
    transport.ProgressBar1 = &progress;
    transport.App = &app;
  }

  // Lets the event loop run idle until the given moment of virtual time.
  void IdleUntil(Milliseconds when) {
    // Schedules an empty event at `when`; the loop then runs until the virtual clock has reached
    // it.
    backend.At(when, [] {});
    while (backend.Now() < when) app.ProcessMessages();
  }
  // Virtual time WaitTicks(n) takes.
  Milliseconds TimeOfWaitTicks(std::int32_t n) {
    const Milliseconds start = backend.Now();
    transport::WaitTicks(transport, n);
    return backend.Now() - start;
  }

  ui::headless::HeadlessBackend backend;
  ui::Application app{backend};
  ui::Timer timer{app};  // enabled, one tick a second from time 0
  ui::Form window{app};
  ui::ProgressBar progress{window};
};

// A command re-enables a stopped timer and resets its tick count (the tag) from 42 to 0.
TEST_F(TicksTest, ACommandRestartsTheCountAndLeavesTheTimerRunning) {
  timer.SetEnabled(false);
  timer.SetTag(42);
  ASSERT_TRUE(transport::TestUnitReady(transport));
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Tag(), 0);
}

TEST_F(TicksTest, WaitTicksRightAfterACommandEndsWithTheRunningPeriod) {
  IdleUntil(300);
  ASSERT_TRUE(transport::TestUnitReady(transport));
  const Milliseconds waited = TimeOfWaitTicks(5);
  // The command at 300 ms does not restart the period, so five ticks end at 5000 ms, which is 5000
  // - 300 = 4700 ms after the call.
  EXPECT_EQ(waited, 4700) << "the period begun at 0 goes on: between 4 and 5 seconds";
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Tag(), 5);
}

TEST_F(TicksTest, WaitTicksFromAStoppedTimerTakesFullSeconds) {
  timer.SetEnabled(false);
  IdleUntil(300);
  // From a stopped timer the first period begins at the call, so n ticks take exactly n × 1000 ms.
  EXPECT_EQ(TimeOfWaitTicks(1), 1000);
  EXPECT_EQ(TimeOfWaitTicks(10), 10000);
  EXPECT_FALSE(timer.Enabled());
}

TEST_F(TicksTest, NothingToWaitForReturnsAtOnceWithTheTimerStopped) {
  // The smallest int32 is written as -2147483647 - 1 because the literal 2147483648 does not fit
  // in an int.
  for (std::int32_t n : {0, -1, -2147483647 - 1}) {
    timer.SetEnabled(true);
    EXPECT_EQ(TimeOfWaitTicks(n), 0) << n;
    EXPECT_FALSE(timer.Enabled()) << n;
  }
}

TEST_F(TicksTest, WindowEventsRunDuringWaitTicks) {
  timer.SetEnabled(false);
  int clicks = 0;
  // The event falls at 2.5 s inside a 3 s wait, so running it proves WaitTicks pumps the loop.
  backend.At(backend.Now() + 2500, [&clicks] { ++clicks; });
  transport::WaitTicks(transport, 3);
  EXPECT_EQ(clicks, 1);
}

TEST_F(TicksTest, SeventyIdleTicksAfterACommandMarkItCompleteAndStopTheTimer) {
  manager.responses.push_back({.status = aspi::SS_ERR});
  ASSERT_FALSE(transport::TestUnitReady(transport));
  const Milliseconds start = backend.Now();

  // After 70 idle ticks the tag reads 70 and the failed status is still in the block, and the
  // timer is still running.
  IdleUntil(start + 70'000);
  EXPECT_EQ(timer.Tag(), 70);
  EXPECT_EQ(transport.RequestBlock().SRB_Status, aspi::SS_ERR);
  EXPECT_TRUE(timer.Enabled());

  // The 71st tick finds the tag at 70, forces SS_COMP into the block and stops the timer without
  // counting further.
  IdleUntil(start + 71'000);
  EXPECT_EQ(transport.RequestBlock().SRB_Status, aspi::SS_COMP);
  EXPECT_FALSE(timer.Enabled());
  EXPECT_EQ(timer.Tag(), 70);

  // The next command starts from a cleared status and gets the drive's own answer.
  manager.responses.push_back({.status = aspi::SS_ERR});
  EXPECT_FALSE(transport::TestUnitReady(transport));
  // The block as submitted carried SS_PENDING, so the forced SS_COMP did not leak into the next
  // command.
  EXPECT_EQ(manager.commands.back().block.SRB_Status, aspi::SS_PENDING);
  EXPECT_TRUE(timer.Enabled());
  EXPECT_EQ(timer.Tag(), 0);
}

TEST_F(TicksTest, WaitingBeyondSeventyTicksEndsWhenTheTimerStops) {
  timer.SetEnabled(false);
  // The wait ends when the tick handler stops the timer at 70 ticks, after 71 s, rather than after
  // 100 s.
  EXPECT_EQ(TimeOfWaitTicks(100), 71'000);
  EXPECT_EQ(timer.Tag(), 70);
}

TEST_F(TicksTest, WithoutAWindowWaitTicksHasNothingToCount) {
  // Without either the timer or the application, WaitTicks returns with no virtual time passed.
  transport.Timer1 = nullptr;
  EXPECT_EQ(TimeOfWaitTicks(5), 0);
  transport.Timer1 = &timer;
  transport.App = nullptr;
  EXPECT_EQ(TimeOfWaitTicks(5), 0);
}

TEST_F(TicksTest, ProgramFlashShowsFortyFiveBeforeTheDriveRuns) {
  int position_while_programming = -1;
  const auto look = [&] { position_while_programming = progress.Position(); };
  // The async completion samples the progress bar from the worker while the command is in flight;
  // the second response makes the next ProgramFlash fail.
  manager.responses.push_back({.completion = Completion::Async, .before_completion = look});
  manager.responses.push_back({.status = aspi::SS_ERR});

  progress.SetPosition(10);
  EXPECT_TRUE(transport::ProgramFlash(transport, 0, 0x200000, 0));
  EXPECT_EQ(position_while_programming, 45);

  progress.SetPosition(60);
  EXPECT_FALSE(transport::ProgramFlash(transport, 0, 0x200000, 0));
  EXPECT_EQ(progress.Position(), 45) << "also when the command fails";
}

}  // namespace
}  // namespace transport_test
