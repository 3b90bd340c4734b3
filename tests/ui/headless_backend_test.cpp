/*
 * Checks the headless backend's virtual clock and scripted user: each ProcessMessages call either
 * runs everything already due (posted work first, then scripted events in time order) or moves the
 * clock to the next event and runs that. The fixture's Note builds callbacks that log a name with
 * the clock reading when they run, so most tests compare a log of name@time strings. Further tests
 * cover the stalled handler, scripted and unscripted message box answers, time passing inside a
 * box, the observer's callbacks and front requests.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "ui_fixture.h"

namespace ui::testing {
namespace {

using headless::Milliseconds;
using headless::ScriptedAnswer;

class HeadlessBackendTest : public HeadlessTest {
 protected:
  // Records the virtual time at which something happened.
  std::function<void()> Note(std::string what) {
    // Captures what by value so the callback can run long after Note returns; the clock is read
    // when the callback runs, not when it is made.
    return [this, what] { log.push_back(what + "@" + std::to_string(backend.Now())); };
  }
  // Every box gets the same title, which the unscripted-box test checks; YesNo is the default so
  // the box has a No to answer.
  MessageAnswer Ask(std::string text, MessageButtons buttons = MessageButtons::YesNo) {
    return app.MessageBox({std::move(text), "Pelvar", buttons, MessageIcon::Information});
  }
  std::vector<std::string> log;
};

// Four calls, four clock readings: 100 runs b, 300 runs a then c (same time, scheduling order),
// 1000 runs d before the tick, and 2000 runs only the tick. The timer, left at its default, ticks
// every 1000 ms here.
TEST_F(HeadlessBackendTest, EachCallRunsWhatIsDueOrMovesTheClockToTheNextEvent) {
  Timer timer{app};
  timer.OnTimer = [this](Component&) { Note("tick")(); };
  backend.At(300, Note("a"));
  backend.At(100, Note("b"));
  backend.At(300, Note("c"));
  backend.At(1000, Note("d"));

  const std::vector<Milliseconds> clock_after_each_call{100, 300, 1000, 2000};
  for (Milliseconds expected : clock_after_each_call) {
    app.ProcessMessages();
    EXPECT_EQ(backend.Now(), expected);
  }
  EXPECT_EQ(log, (std::vector<std::string>{"b@100", "a@300", "c@300", "d@1000", "tick@1000",
                                           "tick@2000"}));
}

TEST_F(HeadlessBackendTest, PostedWorkAndPastEventsRunWithoutMovingTheClock) {
  Timer timer{app};
  backend.At(0, Note("scripted"));
  // The posted work runs before the event scheduled at 0, and the clock stays at 0 although the
  // timer's first tick is still ahead.
  app.Post(Note("posted"));
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"posted@0", "scripted@0"}));
}

// Time that passes while the program waits without dispatching (a drive working):
// nothing runs meanwhile, and the ticks the timer missed come as one, in phase.
TEST_F(HeadlessBackendTest, TimeMovedOnRunsNothingAndMissedTicksComeAsOne) {
  Timer timer{app};
  timer.OnTimer = [this](Component&) { Note("tick")(); };
  backend.At(2500, Note("user"));
  // AdvanceTo only moves the clock: the ticks due at 1000, 2000 and 3000 and the event at 2500 all
  // wait for the next call.
  backend.AdvanceTo(3500);
  EXPECT_TRUE(log.empty());

  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"tick@3500", "user@3500"})) << "in the order they fell due";
  // The next tick comes at 4000, on the original 1000 ms grid, not 1000 ms after the catch-up tick
  // at 3500.
  app.ProcessMessages();
  EXPECT_EQ(backend.Now(), 4000);
  EXPECT_EQ(log.back(), "tick@4000");
  EXPECT_EQ(log.size(), 3u);
}

TEST_F(HeadlessBackendTest, WhatAHandlerSchedulesWaitsForTheNextCall) {
  // The first call runs only this event; what it schedules is seen by the second call, which runs
  // the posted work before the past-due event with the clock still at 100.
  backend.At(100, [this] {
    backend.At(50, Note("late"));  // already past: due at once, but in the next call
    app.Post(Note("posted"));
  });
  app.ProcessMessages();
  EXPECT_TRUE(log.empty());
  app.ProcessMessages();
  EXPECT_EQ(log, (std::vector<std::string>{"posted@100", "late@100"}));
}

TEST_F(HeadlessBackendTest, NothingLeftToHappenCallsTheStalledHandler) {
  // The fixture's backend has nothing scheduled, so the first call stalls.
  app.ProcessMessages();
  EXPECT_TRUE(app.Terminated());  // the default handler

  // A second backend and application keep the custom stalled handler away from the fixture's.
  headless::HeadlessBackend other;
  Application other_app{other};
  int stalls = 0;
  // Scheduling an event at 5000 gives the second call something to move the clock to, so the
  // handler runs once and the application is not terminated.
  other.SetStalledHandler([&](Application& stalled) {
    EXPECT_EQ(&stalled, &other_app);
    ++stalls;
    other.At(5000, [] {});
  });
  other_app.ProcessMessages();
  other_app.ProcessMessages();
  EXPECT_EQ(stalls, 1);
  EXPECT_EQ(other.Now(), 5000);
  EXPECT_FALSE(other_app.Terminated());
}

TEST_F(HeadlessBackendTest, ALoopThatKeepsWaitingAfterAStallEndsWithAnError) {
  SampleForm* form = nullptr;
  app.CreateForm(form);
  // The handler never returns by itself; after the stall, further waiting ends with one error box
  // and termination, which lets Run return.
  form->button.OnClick = [this](Component&) {
    for (;;) app.ProcessMessages();  // waits for something that never comes
  };
  backend.At(10, [form] { form->button.UserClick(); });
  app.Run();
  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  EXPECT_EQ(backend.MessageBoxes()[0].request.icon, MessageIcon::Error);
  EXPECT_TRUE(app.Terminated());
}

TEST_F(HeadlessBackendTest, UnscriptedBoxesGetOkOrAnExplicitNo) {
  // With no script, an Ok box gets Ok and counts as answered, while a YesNo box gets No and its
  // record is flagged unanswered.
  EXPECT_EQ(Ask("Notice", MessageButtons::Ok), MessageAnswer::Ok);
  EXPECT_EQ(Ask("Continue?"), MessageAnswer::No);
  ASSERT_EQ(backend.MessageBoxes().size(), 2u);
  EXPECT_FALSE(backend.MessageBoxes()[0].unanswered);
  EXPECT_TRUE(backend.MessageBoxes()[1].unanswered);
  EXPECT_EQ(backend.MessageBoxes()[1].request.title, "Pelvar");
}

TEST_F(HeadlessBackendTest, QueuedAnswersGoToTheBoxesThatHaveTheirButtons) {
  backend.Messages().Queue({MessageAnswer::Yes});
  backend.Messages().Queue({MessageAnswer::No});
  // The Ok box cannot take the queued Yes, so it still gets Ok and leaves both queued answers for
  // the YesNo boxes, which take them in order.
  EXPECT_EQ(Ask("Notice", MessageButtons::Ok), MessageAnswer::Ok);  // passes the Yes over
  EXPECT_EQ(Ask("First?"), MessageAnswer::Yes);
  EXPECT_EQ(Ask("Second?"), MessageAnswer::No);
  EXPECT_EQ(backend.Messages().Queued(), 0u);
  for (const auto& record : backend.MessageBoxes()) EXPECT_FALSE(record.unanswered);
}

TEST_F(HeadlessBackendTest, TheResponderIsAskedFirst) {
  backend.Messages().Queue({MessageAnswer::No});
  // Returning nullopt hands the box on to the queue, so the queued No is left for the second box.
  backend.Messages().SetResponder([](const MessageBoxRequest& request) -> std::optional<ScriptedAnswer> {
    if (request.text == "Restart?") return ScriptedAnswer{MessageAnswer::Yes};
    return std::nullopt;
  });
  EXPECT_EQ(Ask("Restart?"), MessageAnswer::Yes);
  EXPECT_EQ(Ask("Other?"), MessageAnswer::No);  // from the queue
}

TEST_F(HeadlessBackendTest, TimeStandsStillInABoxUnlessTheUserTakesTime) {
  Timer timer{app};
  timer.OnTimer = [this](Component&) { Note("tick")(); };
  backend.At(500, Note("click"));

  // An instant answer leaves the clock at 0.
  Ask("Quick", MessageButtons::Ok);
  EXPECT_EQ(backend.Now(), 0);

  // The second field is time the scripted user takes: the clock runs to 2500 inside the box, ticks
  // at 1000 and 2000 fire there, but the scripted click at 500 waits until the box closes and the
  // next call.
  backend.Messages().Queue({MessageAnswer::Yes, 2500});
  EXPECT_EQ(Ask("Slow?"), MessageAnswer::Yes);
  EXPECT_EQ(backend.Now(), 2500);
  // Ticks ran inside the box; the user's click waited until it was answered.
  EXPECT_EQ(log, (std::vector<std::string>{"tick@1000", "tick@2000"}));
  app.ProcessMessages();
  EXPECT_EQ(log.back(), "click@2500");

  const auto& slow = backend.MessageBoxes()[1];
  EXPECT_EQ(slow.shown_at, 0);
  EXPECT_EQ(slow.answered_at, 2500);
}

TEST_F(HeadlessBackendTest, TheObserverSeesBoxesOpenAndCloseAroundWhatRunsInside) {
  struct BoxObserver : headless::Observer {
    void MessageBoxShown(const MessageBoxRequest& request) override { log.push_back("shown " + request.text); }
    void MessageBoxAnswered(const headless::MessageBoxRecord& record) override {
      log.push_back("answered " + record.request.text + " " + std::to_string(record.answered_at));
    }
    void TimerChanged(Timer&) override { log.push_back("timer"); }
    std::vector<std::string> log;
  } observer;
  backend.SetObserver(&observer);
  Timer timer{app};
  // Disabling the timer in its first tick, at 1000 inside the box, gives the expected log:
  // creation, box shown, the tick's change, then the answer at 1500 with no second tick.
  timer.OnTimer = [](Component& sender) { static_cast<Timer&>(sender).SetEnabled(false); };
  backend.Messages().Queue({MessageAnswer::Ok, 1500});
  Ask("Wait", MessageButtons::Ok);
  EXPECT_EQ(observer.log,
            (std::vector<std::string>{"timer", "shown Wait", "timer", "answered Wait 1500"}));
}

TEST_F(HeadlessBackendTest, BringToFrontRestoresAndPicksTheBoxOrTheLastShownForm) {
  SampleForm* first = nullptr;
  SampleForm* second = nullptr;
  app.CreateForm(first);
  app.CreateForm(second);
  first->Show();
  second->Show();
  second->SetMinimized(true);

  // second is minimised and was shown last, so the request names it and restores it.
  app.BringToFront();
  EXPECT_FALSE(second->Minimized());
  ASSERT_EQ(backend.FrontRequests().size(), 1u);
  EXPECT_EQ(backend.FrontRequests()[0].form, second);

  second->Hide();
  // With second hidden and a box up, the front request made from inside the box is recorded
  // against the box's request instead of a form.
  backend.Messages().SetResponder([this](const MessageBoxRequest&) -> std::optional<ScriptedAnswer> {
    app.BringToFront();  // a later start while the box is up
    return std::nullopt;
  });
  Ask("Notice", MessageButtons::Ok);
  ASSERT_EQ(backend.FrontRequests().size(), 2u);
  ASSERT_TRUE(backend.FrontRequests()[1].message_box.has_value());
  EXPECT_EQ(backend.FrontRequests()[1].message_box->text, "Notice");

  // With no box up, the request falls back to first, the last shown form still visible.
  app.BringToFront();
  EXPECT_EQ(backend.FrontRequests()[2].form, first);
}

}  // namespace
}  // namespace ui::testing
