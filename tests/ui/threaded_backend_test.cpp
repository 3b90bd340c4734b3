// The program thread's half of a two-thread backend, with a stand-in for the GUI
// thread: what is handed over, when the user's input and ticks run, modal boxes.
#include <gtest/gtest.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/threaded/threaded_backend.h"
#include "ui/timer.h"
#include "ui_fixture.h"

namespace ui::threaded {
namespace {

using ui::testing::SampleForm;

// Stands in for a window system's GUI thread. Without Start it only counts wakes
// and the test takes the commands itself; started, a thread of its own takes them
// whenever it is woken and lets the test react to each message box.
class FakeGuiThread : public WindowThread {
 public:
  using BoxReaction = std::function<void(ProgramSide&, const MessageBoxShown&)>;

  ~FakeGuiThread() override { Stop(); }

  // Call Start at most once: it assigns to thread_, and assigning to a std::thread that is still
  // joinable terminates the process. The closure holds program by reference, so that ProgramSide
  // must outlive the serving thread, which is why Stop runs before the fixture's backend is
  // destroyed.
  void Start(ProgramSide& program, BoxReaction on_box) {
    thread_ = std::thread([this, &program, on_box = std::move(on_box)] { Serve(program, on_box); });
  }
  // stopping_ is set under the lock so that Serve's wait predicate sees it. A second call, or a
  // call on a never-started fake, finds thread_ not joinable and only sets the flag again.
  void Stop() {
    {
      const std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    woken_cv_.notify_one();
    if (thread_.joinable()) thread_.join();
  }
  // Wakes are counted rather than flagged. Serve compares the count with the last one it saw, so a
  // wake that arrives while it is handing out commands is never lost. Several wakes between two
  // passes still cost only one pass.
  void Wake() override {
    const std::lock_guard lock(mutex_);
    ++wakes_;
    woken_cv_.notify_one();
  }
  // The count is read under the lock because Wake is called from whatever thread hands commands
  // over.
  int Wakes() {
    const std::lock_guard lock(mutex_);
    return wakes_;
  }

 private:
  // Each pass takes the whole queue. Only MessageBoxShown commands reach on_box; every other
  // command is taken and dropped. The queue is taken after mutex_ is released, so a reaction can
  // call back into the program (Answered, Clicked, Ticked), which may Wake this fake again without
  // deadlocking on mutex_.
  void Serve(ProgramSide& program, const BoxReaction& on_box) {
    int seen = 0;
    for (;;) {
      {
        std::unique_lock lock(mutex_);
        // The predicate covers spurious wakeups and wakes that came before the wait began: any
        // change of wakes_ since seen ends the wait.
        woken_cv_.wait(lock, [&] { return stopping_ || wakes_ != seen; });
        if (stopping_) return;
        seen = wakes_;
      }
      for (const WindowCommand& command : program.TakeCommands()) {
        if (const auto* box = std::get_if<MessageBoxShown>(&command)) on_box(program, *box);
      }
    }
  }

  // mutex_ guards wakes_ and stopping_, which are shared between the test thread, the program side
  // calling Wake, and the serving thread.
  std::mutex mutex_;
  std::condition_variable woken_cv_;
  int wakes_ = 0;
  bool stopping_ = false;
  std::thread thread_;
};

// The members are declared in construction order: gui, then backend (which wakes gui), then app
// (which drives backend). They are destroyed in reverse. The destructor stops the serving thread
// first, while backend still exists.
class ThreadedBackendTest : public ::testing::Test {
 protected:
  ThreadedBackendTest() {
    // The title is set before anything else because a message box with no title of its own takes
    // the application's, as the message-box test checks.
    app.SetTitle("ZEB Ondrel");
    // CreateForm sets form, which stays null until this call; every test reaches the sample
    // controls through it.
    app.CreateForm(form);
  }
  ~ThreadedBackendTest() override { gui.Stop(); }

  // The commands handed over since the last call, as short lines naming controls.
  std::vector<std::string> Handed() {
    std::vector<std::string> lines;
    // Each command is turned into a short line. ControlIntroduced also records the id's name, so
    // later commands naming that id can be printed. Copies of the latest ControlChanged and
    // TimerSet are kept for tests that need their values. Kinds with no branch here, such as
    // MessageBoxShown, are taken and dropped.
    for (const WindowCommand& command : backend.TakeCommands()) {
      if (const auto* introduced = std::get_if<ControlIntroduced>(&command)) {
        names[introduced->id] = introduced->state.name;
        lines.push_back("introduce " + introduced->state.name + " in " + Name(introduced->parent));
      } else if (const auto* changed = std::get_if<ControlChanged>(&command)) {
        // The property prints as its integer value; Change builds exactly the same text, so
        // expectations can be written with enum names.
        lines.push_back("change " + Name(changed->id) + " " + std::to_string(static_cast<int>(changed->property)));
        last_change = *changed;
      } else if (const auto* gone = std::get_if<ControlGone>(&command)) {
        lines.push_back("gone " + Name(gone->id));
      } else if (const auto* timer = std::get_if<TimerSet>(&command)) {
        last_timer = *timer;
        lines.push_back("timer " + std::to_string(timer->id));
      } else if (std::holds_alternative<FrontRequested>(command)) {
        lines.push_back("front");
      } else if (std::holds_alternative<ProgramEnded>(command)) {
        lines.push_back("ended");
      }
    }
    return lines;
  }
  // Id 0 prints as "-", which is how the form's parent shows in "introduce SampleForm in -". Any
  // other id must already have been introduced, or at() throws.
  std::string Name(ControlId id) const { return id == 0 ? "-" : names.at(id); }
  // This search is linear over the names seen so far and throws for a control that Handed has not
  // yet seen introduced, so call Handed first.
  ControlId IdOf(const std::string& name) const {
    for (const auto& [id, known] : names) {
      if (known == name) return id;
    }
    throw std::out_of_range(name);
  }
  static std::string Change(const char* name, Property property) {
    return std::string("change ") + name + " " + std::to_string(static_cast<int>(property));
  }

  FakeGuiThread gui;
  ThreadedBackend backend{gui};
  Application app{backend};
  SampleForm* form = nullptr;
  std::map<ControlId, std::string> names;
  ControlChanged last_change;
  TimerSet last_timer;
};

TEST_F(ThreadedBackendTest, ControlsAreIntroducedInTheOrderOfConstructionWhenFirstNeeded) {
  // Creating the form already hands over the form and its caption; none of its controls is
  // introduced yet.
  EXPECT_EQ(Handed(), (std::vector<std::string>{"introduce SampleForm in -", Change("SampleForm", Property::Caption)}));

  form->combo.SetText("x");  // its parent is known; its earlier sibling, the panel, comes first
  EXPECT_EQ(Handed(), (std::vector<std::string>{"introduce panel in SampleForm", "introduce combo in SampleForm",
                                                Change("combo", Property::Caption)}));
  form->Show();  // the rest of the form, in order, before it shows
  EXPECT_EQ(Handed(),
            (std::vector<std::string>{"introduce button in panel", "introduce edit in SampleForm",
                                      "introduce label in SampleForm", "introduce memo in SampleForm",
                                      "introduce progress in SampleForm", Change("SampleForm", Property::Shown)}));
  form->combo.SetText("x");
  // Setting the same text a second time changes nothing, so nothing is queued.
  EXPECT_TRUE(Handed().empty()) << "no change, nothing handed over";
}

TEST_F(ThreadedBackendTest, HandedOverValuesStayAsTheyWereWhenTheProgramChangesOn) {
  form->combo.AddItem("first");
  Handed();
  // A copy is kept before the list changes again; the asserts below show that the command carried
  // its own snapshot of the state, with one item and no selection change.
  const ControlChanged first = last_change;
  form->combo.AddItem("second");
  form->combo.SetItemIndex(1);
  EXPECT_EQ(first.state.items, std::vector<std::string>{"first"});
  EXPECT_EQ(first.state.kind, ControlKind::kComboBox);
  Handed();
  EXPECT_EQ(last_change.state.item_index, 1);

  form->Show();
  Handed();
  const Font font{"Verdana", 10, true};
  form->SetFont(font);
  const std::vector<std::string> handed = Handed();
  EXPECT_EQ(handed.front(), Change("SampleForm", Property::Font));
  // One line for the form, then one per following child. SampleForm has six direct children
  // (panel, combo, edit, label, memo, progress) and the panel has one (button), so eight lines are
  // expected.
  EXPECT_EQ(handed.size(), 1u + form->Children().size() + form->panel.Children().size())
      << "the children that follow the form's font get it again";
  EXPECT_EQ(last_change.state.font, font);
}

TEST_F(ThreadedBackendTest, TheGuiThreadIsWokenWhenCommandsStartToWait) {
  Handed();
  const int before = gui.Wakes();
  form->edit.SetText("a");
  form->edit.SetText("b");
  // Only the first command into an empty queue wakes the GUI thread; the second, with "a" still
  // waiting, adds no wake.
  EXPECT_EQ(gui.Wakes(), before + 1);
  Handed();
  form->edit.SetText("c");
  // Handed emptied the queue, so the next command wakes again.
  EXPECT_EQ(gui.Wakes(), before + 2);
}

TEST_F(ThreadedBackendTest, InputRunsOnlyWhereTheProgramDispatchesAndNotForAControlThatIsGone) {
  form->Show();
  Handed();
  int clicks = 0;
  form->button.OnClick = [&](Component&) { ++clicks; };
  auto extra = std::make_unique<Button>(*form);
  extra->SetName("extra");
  extra->OnClick = [&](Component&) { ++clicks; };
  extra->SetCaption("Extra");
  Handed();

  // The clicks come in on another thread, as the GUI thread's would. They are only queued; no
  // handler runs until the program dispatches.
  std::thread([&] {
    backend.Clicked(IdOf("button"));
    backend.Clicked(IdOf("extra"));
  }).join();
  EXPECT_EQ(clicks, 0);
  // Destroying extra before the dispatch hands over its removal, and its queued click is dropped,
  // so only the button's click counts.
  extra.reset();
  EXPECT_EQ(Handed(), std::vector<std::string>{"gone extra"});
  app.ProcessMessages();
  EXPECT_EQ(clicks, 1);
}

TEST_F(ThreadedBackendTest, ARefusedPickGetsTheProgramsValueBackAndATakenOneIsTheUsersOwn) {
  form->combo.AddItem("a");
  form->combo.AddItem("b");
  form->combo.SetItemIndex(0);
  int changes = 0;
  form->combo.OnChange = [&](Component&) { ++changes; };
  form->Show();
  form->combo.SetEnabled(false);
  Handed();

  backend.Selected(IdOf("combo"), 1);
  app.ProcessMessages();
  EXPECT_EQ(Handed(), std::vector<std::string>{Change("combo", Property::ItemIndex)});
  EXPECT_FALSE(last_change.users_own);
  EXPECT_EQ(last_change.state.item_index, 0) << "the list shows the program's line again";

  form->combo.SetEnabled(true);
  Handed();
  backend.Selected(IdOf("combo"), 1);
  app.ProcessMessages();
  EXPECT_EQ(Handed(), std::vector<std::string>{Change("combo", Property::ItemIndex)});
  // Once enabled, the same pick is taken: the change is marked as the user's own, the program's
  // index follows it, and OnChange runs once.
  EXPECT_TRUE(last_change.users_own);
  EXPECT_EQ(form->combo.ItemIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST_F(ThreadedBackendTest, TheCloseBoxClosesAFormOnlyWhileItHasASystemMenu) {
  form->Show();
  int closes = 0;
  form->OnClose = [&](Component&, CloseAction& action) {
    ++closes;
    // caNone keeps the form open, so the handler only counts each close request that gets through.
    action = caNone;
  };
  Handed();
  // Without biSystemMenu the close request is ignored and OnClose does not run.
  form->SetBorderIcons(biMinimize);
  backend.CloseRequested(IdOf("SampleForm"));
  app.ProcessMessages();
  EXPECT_EQ(closes, 0);
  form->SetBorderIcons(biSystemMenu | biMinimize);
  backend.CloseRequested(IdOf("SampleForm"));
  app.ProcessMessages();
  EXPECT_EQ(closes, 1);
}

TEST_F(ThreadedBackendTest, TicksThatPiledUpRunOnceAndTicksFromBeforeAChangeAreDropped) {
  Timer timer{app};
  int ticks = 0;
  timer.OnTimer = [&](Component&) { ++ticks; };
  Handed();
  const TimerSet set = last_timer;
  EXPECT_TRUE(set.enabled);
  EXPECT_EQ(set.interval_ms, 1000u);

  // The program thread is busy (a drive command): nothing runs, ticks pile up.
  for (int i = 0; i < 3; ++i) backend.Ticked(set.id, set.generation);
  EXPECT_EQ(ticks, 0);
  app.ProcessMessages();
  EXPECT_EQ(ticks, 1);

  timer.SetEnabled(false);
  backend.Ticked(set.id, set.generation);
  app.ProcessMessages();
  EXPECT_EQ(ticks, 1) << "a stopped timer does not tick";

  timer.SetEnabled(true);
  Handed();
  // Re-enabling hands over a new TimerSet whose generation the old tick no longer matches, so the
  // old tick is dropped and only the new generation's tick runs.
  backend.Ticked(set.id, set.generation);
  app.ProcessMessages();
  EXPECT_EQ(ticks, 1) << "a tick of the period before is dropped";
  backend.Ticked(set.id, last_timer.generation);
  app.ProcessMessages();
  EXPECT_EQ(ticks, 2);
}

TEST_F(ThreadedBackendTest, AMessageBoxRunsEventsUntilItsAnswerAndLaterInputWaitsForTheNextDispatch) {
  Timer timer{app};
  int ticks = 0;
  timer.OnTimer = [&](Component&) { ++ticks; };
  Handed();
  const TimerSet set = last_timer;
  form->Show();
  int clicks = 0;
  form->button.OnClick = [&](Component&) { ++clicks; };
  Handed();
  const ControlId button = IdOf("button");

  std::vector<MessageBoxRequest> shown;
  // This reaction runs on the fake GUI thread. It feeds a tick before the answer and a click after
  // it; the program thread sits inside MessageBox meanwhile, handling events until the answer.
  gui.Start(backend, [&](ProgramSide& program, const MessageBoxShown& box) {
    shown.push_back(box.request);
    program.Ticked(set.id, set.generation);
    program.Answered(box.id, MessageAnswer::Yes);
    program.Clicked(button);
  });
  EXPECT_EQ(app.MessageBox({"Continue?", std::nullopt, MessageButtons::YesNo, MessageIcon::Information}),
            MessageAnswer::Yes);
  EXPECT_EQ(ticks, 1) << "the timer ticks while the box is up";
  EXPECT_EQ(clicks, 0) << "input after the answer waits";
  app.ProcessMessages();
  EXPECT_EQ(clicks, 1);
  // The serving thread is stopped before shown is read, because that thread writes to it.
  gui.Stop();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].title, "ZEB Ondrel") << "no title: the application's";
}

TEST_F(ThreadedBackendTest, AnExceptionInAHandlerIsShownAndABoxInsideABoxIsAnsweredFirst) {
  form->Show();
  form->button.OnClick = [](Component&) { throw std::runtime_error("List index out of bounds (3)"); };
  Handed();
  const ControlId button = IdOf("button");

  std::vector<std::string> order;
  // The click is queued before the outer answer. Inside the outer box, the program handles the
  // click first; the handler's exception comes up as an Error box, which the next pass answers
  // with Ok. Only then is the outer answer, No, handled.
  gui.Start(backend, [&](ProgramSide& program, const MessageBoxShown& box) {
    order.push_back(box.request.text);
    if (box.request.text == "Outer") {
      program.Clicked(button);  // its exception's box comes up inside this one
      program.Answered(box.id, MessageAnswer::No);
    } else {
      EXPECT_EQ(box.request.icon, MessageIcon::Error);
      program.Answered(box.id, MessageAnswer::Ok);
    }
  });
  EXPECT_EQ(app.MessageBox({"Outer", "Pelvar", MessageButtons::YesNo, MessageIcon::None}), MessageAnswer::No);
  gui.Stop();
  EXPECT_EQ(order, (std::vector<std::string>{"Outer", "List index out of bounds (3)"}));
}

TEST_F(ThreadedBackendTest, AFrontRequestFromAnotherThreadIsHandedOverAtOnceAndTheEndComesLast) {
  Handed();
  // RequestFront is handed over as soon as it is called from another thread, with no dispatch on
  // the program thread; EndOfProgram after it puts "ended" last.
  std::thread([this] { app.RequestFront(); }).join();
  backend.EndOfProgram();
  EXPECT_EQ(Handed(), (std::vector<std::string>{"front", "ended"}));
}

}  // namespace
}  // namespace ui::threaded
