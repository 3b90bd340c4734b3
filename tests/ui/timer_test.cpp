/*
 * These tests check Timer against the headless backend's simulated clock. RunUntil dispatches
 * until backend.Now() reaches a moment, AtMoment schedules a scripted event and runs up to it, and
 * every tick records the clock time it ran at. The expectations fix when a period starts: at
 * creation, on re-enabling, and on an interval change, while enabling an already running timer
 * keeps its period. Handlers may also stop their own timer or destroy another.
 */
#include <gtest/gtest.h>

#include <vector>

#include "ui_fixture.h"

namespace ui::testing {
namespace {

class TimerTest : public HeadlessTest {
 protected:
  TimerTest() {
    // Each tick records the simulated time it ran at, so expectations are lists of milliseconds.
    timer.OnTimer = [this](Component&) { ticks.push_back(backend.Now()); };
  }
  // Dispatches until the clock has reached the given moment.
  void RunUntil(headless::Milliseconds until) {
    while (backend.Now() < until) app.ProcessMessages();
  }
  // Runs a scripted event at the given moment.
  void AtMoment(headless::Milliseconds when, std::function<void()> event) {
    backend.At(when, std::move(event));
    RunUntil(when);
  }

  Timer timer{app};
  std::vector<headless::Milliseconds> ticks;
};

TEST_F(TimerTest, EnabledFromCreationTicksEverySecond) {
  EXPECT_EQ(timer.Interval(), 1000u);
  EXPECT_TRUE(timer.Enabled());
  RunUntil(3000);
  EXPECT_EQ(ticks, (std::vector<headless::Milliseconds>{1000, 2000, 3000}));
}

TEST_F(TimerTest, EnablingAnEnabledTimerKeepsItsPeriod) {
  AtMoment(2500, [this] { timer.SetEnabled(true); });
  RunUntil(3000);
  EXPECT_EQ(ticks.back(), 3000);
}

TEST_F(TimerTest, ReenablingStartsANewPeriod) {
  AtMoment(2500, [this] {
    timer.SetEnabled(false);
    timer.SetEnabled(true);
  });
  RunUntil(4500);
  // Disabling and enabling again at 2500 starts a fresh period of 1000, so the ticks come at 3500
  // and 4500 instead of 3000 and 4000.
  EXPECT_EQ(ticks, (std::vector<headless::Milliseconds>{1000, 2000, 3500, 4500}));
}

TEST_F(TimerTest, ChangingTheIntervalStartsANewPeriod) {
  AtMoment(1200, [this] { timer.SetInterval(300); });
  RunUntil(1800);
  // At 1200 the new 300 ms interval starts counting, giving ticks at 1500 and 1800.
  EXPECT_EQ(ticks, (std::vector<headless::Milliseconds>{1000, 1500, 1800}));
}

TEST_F(TimerTest, DisabledOrZeroIntervalNeverTicks) {
  // The unary + turns each captureless lambda into a function pointer, so both have one type and
  // fit in one initializer list.
  for (auto stop : {+[](Timer& t) { t.SetEnabled(false); }, +[](Timer& t) { t.SetInterval(0); }}) {
    Timer quiet{app};
    quiet.OnTimer = [](Component&) { FAIL() << "a stopped timer ticked"; };
    stop(quiet);
    RunUntil(backend.Now() + 5000);
  }
  // The fixture's own timer kept ticking through both runs, which shows the clock really moved on.
  EXPECT_FALSE(ticks.empty());
}

// The pause the update procedure makes: count a number of ticks while dispatching.
TEST_F(TimerTest, WaitForTicksFromARunningTimerEndsWithinTheCurrentPeriod) {
  timer.OnTimer = [](Component& sender) { sender.SetTag(sender.Tag() + 1); };
  auto wait_ticks = [this](int count) {
    timer.SetEnabled(true);
    timer.SetTag(0);
    while (timer.Tag() < count) app.ProcessMessages();
    timer.SetEnabled(false);
  };
  AtMoment(2600, [&] { wait_ticks(2); });
  // Enabled at 2600 while already running, the timer ticks at 3000 and 4000 on its old period.
  EXPECT_EQ(backend.Now(), 4000);  // 1.4 s: the running period was kept
  AtMoment(5000, [&] { wait_ticks(2); });
  // The timer was stopped at 5000, so enabling starts a new period, with ticks at 6000 and 7000.
  EXPECT_EQ(backend.Now(), 7000);  // from a stopped timer: the full 2 s
}

TEST_F(TimerTest, HandlerMayStopItsOwnTimerOrDestroyAnother) {
  // This timer stays enabled, so a timer is still running while RunUntil dispatches up to 5000
  // after the handler has stopped timer and destroyed other.
  Timer keeps_the_clock_going{app};
  auto other = std::make_unique<Timer>(app);
  other->OnTimer = [](Component&) { FAIL() << "destroyed timer ticked"; };
  timer.OnTimer = [&](Component&) {
    ticks.push_back(backend.Now());
    timer.SetEnabled(false);
    other.reset();
  };
  RunUntil(5000);
  EXPECT_EQ(ticks, (std::vector<headless::Milliseconds>{1000}));
}

}  // namespace
}  // namespace ui::testing
