/*
 * Tests the headless Application: CreateForm order and the main form, Run and Terminate, close
 * handling through OnCloseQuery and OnClose actions, exceptions from handlers turned into error
 * message boxes while the loop keeps going, work posted from other threads, and destruction order.
 * Time is virtual: events scheduled with backend.At fire as the loop reaches their moment, so
 * assertions on backend.Now() show exactly when the loop stopped.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "ui_fixture.h"

namespace ui::testing {
namespace {

using headless::Milliseconds;

class ApplicationTest : public HeadlessTest {
 protected:
  // The first CreateForm call makes main_form the main form; both forms stay hidden until shown.
  ApplicationTest() {
    app.SetTitle("Title");
    app.CreateForm(main_form);
    app.CreateForm(second_form);
  }
  SampleForm* main_form = nullptr;
  SampleForm* second_form = nullptr;
};

TEST_F(ApplicationTest, FirstCreatedFormIsTheMainFormAndFormsStartHidden) {
  EXPECT_EQ(app.MainForm(), main_form);
  EXPECT_EQ(app.Forms().size(), 2u);
  EXPECT_FALSE(main_form->Visible());
  EXPECT_FALSE(second_form->Visible());
}

TEST_F(ApplicationTest, CreateFormSetsTheReferenceBeforeOnCreateRuns) {
  struct Probe : Form {
    // CreateForm passes the arguments after the reference on to the constructor; OnCreate compares
    // the reference with this, so the test passes only if the reference is assigned before
    // OnCreate runs.
    Probe(Application& app, Probe*& reference) : Form(app) {
      OnCreate = [&reference, this](Component&) { seen_itself = reference == this; };
    }
    bool seen_itself = false;
  };
  Probe* probe = nullptr;
  app.CreateForm(probe, probe);
  EXPECT_TRUE(probe->seen_itself);
}

TEST_F(ApplicationTest, RunShowsTheMainFormAndEndsWhenItIsClosed) {
  backend.At(500, [this] { main_form->Close(); });
  app.Run();
  EXPECT_TRUE(app.Terminated());
  // The clock stands at 500, so Run returned at the close and did not run the loop any further.
  EXPECT_EQ(backend.Now(), 500);
  EXPECT_FALSE(main_form->Visible());
}

TEST_F(ApplicationTest, RunDoesNotShowTheMainFormWhenAlreadyTerminated) {
  // Terminating before Run makes Run return without showing the main form or activating any form.
  app.Terminate();
  app.Run();
  EXPECT_FALSE(main_form->Visible());
  EXPECT_EQ(backend.ActiveForm(), nullptr);
}

TEST_F(ApplicationTest, TerminateLetsTheRunningHandlerFinish) {
  bool after_terminate = false;
  // Terminate only flags the end; the handler keeps running to its last statement.
  main_form->button.OnClick = [&](Component&) {
    app.Terminate();
    after_terminate = true;
  };
  backend.At(100, [this] { main_form->button.UserClick(); });
  app.Run();
  EXPECT_TRUE(after_terminate);
}

TEST_F(ApplicationTest, ClosingAnotherFormHidesItOnly) {
  second_form->Show();
  second_form->Close();
  EXPECT_FALSE(second_form->Visible());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ApplicationTest, CloseActionsDecideWhatHappens) {
  struct Case {
    CloseAction action;
    bool visible;
    bool minimized;
  };
  // caFree also leaves the form not visible, and caMinimize keeps it visible but minimized; each
  // round first shows the form and un-minimizes it.
  for (const Case& c : {Case{caNone, true, false}, Case{caHide, false, false},
                        Case{caFree, false, false}, Case{caMinimize, true, true}}) {
    second_form->Show();
    second_form->SetMinimized(false);
    second_form->OnClose = [&c](Component&, CloseAction& action) {
      // For a form other than the main form, OnClose is offered caHide as the default action.
      EXPECT_EQ(action, caHide);
      action = c.action;
    };
    second_form->Close();
    EXPECT_EQ(second_form->Visible(), c.visible) << int{c.action};
    EXPECT_EQ(second_form->Minimized(), c.minimized) << int{c.action};
  }
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ApplicationTest, RefusedOrCancelledCloseKeepsTheMainFormRunning) {
  main_form->Show();
  // A refused OnCloseQuery stops the close before OnClose runs.
  main_form->OnCloseQuery = [](Component&, bool& can_close) { can_close = false; };
  bool on_close_ran = false;
  main_form->OnClose = [&](Component&, CloseAction&) { on_close_ran = true; };
  main_form->Close();
  EXPECT_FALSE(on_close_ran);

  main_form->OnCloseQuery = nullptr;
  // Even for the main form, caNone keeps it visible and keeps the application running.
  main_form->OnClose = [](Component&, CloseAction& action) { action = caNone; };
  main_form->Close();
  EXPECT_TRUE(main_form->Visible());
  EXPECT_FALSE(app.Terminated());
}

TEST_F(ApplicationTest, ExceptionInAHandlerIsShownAndTheLoopGoesOn) {
  main_form->button.OnClick = [](Component&) { throw std::runtime_error("Access violation"); };
  backend.At(100, [this] { main_form->button.UserClick(); });
  backend.At(200, [this] { main_form->Close(); });
  app.Run();

  ASSERT_EQ(backend.MessageBoxes().size(), 1u);
  const auto& box = backend.MessageBoxes()[0];
  // The exception's message becomes the box text, with no title, an Ok button and an error icon,
  // shown at the moment of the click.
  EXPECT_EQ(box.request.text, "Access violation");
  EXPECT_EQ(box.request.title, std::nullopt);
  EXPECT_EQ(box.request.buttons, MessageButtons::Ok);
  EXPECT_EQ(box.request.icon, MessageIcon::Error);
  EXPECT_EQ(box.shown_at, 100);
  EXPECT_EQ(backend.Now(), 200);  // the close still happened
}

TEST_F(ApplicationTest, ExceptionInATickDuringAWaitIsShownAndTheWaitGoesOn) {
  Timer failing{app};
  failing.SetInterval(300);
  failing.OnTimer = [](Component&) { throw std::runtime_error("tick failed"); };
  Timer counter{app};
  int counted = 0;
  counter.OnTimer = [&](Component&) { ++counted; };
  // The handler pumps the loop itself until the counter timer, at its default one-second interval,
  // has ticked twice at 2000 ms; the failing timer's exceptions during that nested wait must not
  // end it.
  main_form->button.OnClick = [&](Component&) {
    while (counted < 2) app.ProcessMessages();
    app.Terminate();
  };
  backend.At(0, [this] { main_form->button.UserClick(); });
  app.Run();
  EXPECT_EQ(backend.Now(), 2000);
  EXPECT_EQ(backend.MessageBoxes().size(), 6u);  // ticks at 300 ... 1800
}

TEST_F(ApplicationTest, PostedWorkFromOtherThreadsRunsOnTheLoop) {
  int runs = 0;
  std::thread poster([&] {
    // A hundred posts from another thread, joined before the loop runs, all execute in a single
    // ProcessMessages call without moving the clock.
    for (int i = 0; i < 100; ++i) app.Post([&runs] { ++runs; });
  });
  poster.join();
  app.ProcessMessages();
  EXPECT_EQ(runs, 100);
  EXPECT_EQ(backend.Now(), 0);
}

TEST_F(ApplicationTest, FormsAreDestroyedLastCreatedFirst) {
  std::vector<std::string> destroyed;
  struct Tracked : Form {
    Tracked(Application& app, std::string name, std::vector<std::string>& log)
        : Form(app), name_(std::move(name)), log_(log) {}
    ~Tracked() override { log_.push_back(name_); }
    std::string name_;
    std::vector<std::string>& log_;
  };
  {
    // A separate backend and application in an inner scope are destroyed at the closing brace,
    // before the log is checked.
    headless::HeadlessBackend own_backend;
    Application own_app{own_backend};
    Tracked* first = nullptr;
    Tracked* second = nullptr;
    own_app.CreateForm(first, "first", destroyed);
    own_app.CreateForm(second, "second", destroyed);
  }
  EXPECT_EQ(destroyed, (std::vector<std::string>{"second", "first"}));
}

}  // namespace
}  // namespace ui::testing
