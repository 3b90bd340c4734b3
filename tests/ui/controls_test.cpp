/*
 * Tests the headless controls on a shown SampleForm whose combo box holds three items. Covers the
 * combo box's index rules and its exceptions, user actions that are ignored unless the control can
 * be reached, memo read-only handling, an unclamped progress bar, change reporting to an observer,
 * font inheritance and focus. The observer is attached only after setup and detached in the
 * fixture's destructor, so it records the test's own changes and never outlives the fixture.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "ui_fixture.h"

namespace ui::testing {
namespace {

class ControlsTest : public HeadlessTest {
 protected:
  ControlsTest() {
    app.CreateForm(form);
    form->Show();
    form->combo.AddItem("first");
    form->combo.AddItem("second");
    form->combo.AddItem("third");
    // Attaching the observer last keeps the setup changes (form shown, items added) out of
    // observer.lines.
    backend.SetObserver(&observer);
  }
  // The application, destroyed after us, still reports its forms going away.
  ~ControlsTest() override { backend.SetObserver(nullptr); }
  SampleForm* form = nullptr;
  RecordingObserver observer;
};

TEST_F(ControlsTest, ComboBoxIndexOutsideTheListSelectsNothing) {
  struct Case {
    int set;
    int expected;
  };
  // Only 0 to 2 are kept; 3 (one past the end), negative values and 255 all give -1, and the final
  // case shows a valid index takes again after an invalid one.
  for (const Case& c : {Case{0, 0}, Case{2, 2}, Case{3, -1}, Case{-1, -1}, Case{-5, -1},
                        Case{255, -1}, Case{1, 1}}) {
    form->combo.SetItemIndex(c.set);
    EXPECT_EQ(form->combo.ItemIndex(), c.expected) << c.set;
  }
}

TEST_F(ControlsTest, ComboBoxClearingSelectsNothingAndReplacingOutsideTheListThrows) {
  form->combo.SetItem(1, "replaced");
  EXPECT_EQ(form->combo.Items()[1], "replaced");
  // Replacing an item outside the list throws std::out_of_range, both past the end and below zero.
  EXPECT_THROW(form->combo.SetItem(3, "x"), std::out_of_range);
  EXPECT_THROW(form->combo.SetItem(-1, "x"), std::out_of_range);
  form->combo.SetItemIndex(2);
  // Clearing the list also resets the selection to -1.
  form->combo.ClearItems();
  EXPECT_TRUE(form->combo.Items().empty());
  EXPECT_EQ(form->combo.ItemIndex(), -1);
}

TEST_F(ControlsTest, UserSelectionRunsOnChangeOnlyWhenTheUserCanReachTheList) {
  int changes = 0;
  form->combo.OnChange = [&](Component&) { ++changes; };

  form->combo.UserSelect(2);
  EXPECT_EQ(form->combo.ItemIndex(), 2);
  EXPECT_EQ(changes, 1);

  // A missing line, a disabled combo box and a hidden form are each ignored, so the index stays at
  // 2 and OnChange does not run.
  form->combo.UserSelect(7);  // no such line
  form->combo.SetEnabled(false);
  form->combo.UserSelect(0);
  form->combo.SetEnabled(true);
  form->Hide();
  form->combo.UserSelect(0);
  EXPECT_EQ(form->combo.ItemIndex(), 2);
  EXPECT_EQ(changes, 1);

  form->combo.SetItemIndex(0);  // the program's own selection runs no handler
  EXPECT_EQ(changes, 1);
}

// The button sits inside the panel, so disabling or hiding the panel, or hiding the form, blocks
// the click just as disabling or hiding the button does.
TEST_F(ControlsTest, UserClickIsIgnoredUnlessEnabledAndShowing) {
  int clicks = 0;
  form->button.OnClick = [&](Component&) { ++clicks; };
  struct Case {
    const char* what;
    void (*prepare)(SampleForm&);
    int expected_clicks;
  };
  const Case cases[] = {
      {"enabled and showing", [](SampleForm&) {}, 1},
      {"disabled", [](SampleForm& f) { f.button.SetEnabled(false); }, 0},
      {"hidden", [](SampleForm& f) { f.button.SetVisible(false); }, 0},
      {"parent hidden", [](SampleForm& f) { f.panel.SetVisible(false); }, 0},
      {"parent disabled", [](SampleForm& f) { f.panel.SetEnabled(false); }, 0},
      {"form hidden", [](SampleForm& f) { f.Hide(); }, 0},
  };
  // Each case starts from button and panel enabled and visible and the form shown, then applies
  // its one change.
  for (const Case& c : cases) {
    for (Control* control : {static_cast<Control*>(&form->button), static_cast<Control*>(&form->panel)}) {
      control->SetEnabled(true);
      control->SetVisible(true);
    }
    form->Show();
    c.prepare(*form);
    clicks = 0;
    form->button.UserClick();
    EXPECT_EQ(clicks, c.expected_clicks) << c.what;
  }
}

TEST_F(ControlsTest, MemoTakesTheUsersTextOnlyWhenEditable) {
  form->memo.SetLines({""});
  form->memo.AddLine("notice");
  // UserSetLines replaces every line, including those set by the program.
  form->memo.UserSetLines({"typed"});
  EXPECT_EQ(form->memo.Lines(), (std::vector<std::string>{"typed"}));
  form->memo.SetReadOnly(true);
  form->memo.UserSetLines({"refused"});
  EXPECT_EQ(form->memo.Lines(), (std::vector<std::string>{"typed"}));
}

TEST_F(ControlsTest, ProgressBarKeepsPositionsBeyondItsRange) {
  form->progress.SetRange(0, 60);
  // Positions outside the range are stored as given, whether above the maximum or below the
  // minimum, and the range is left unchanged.
  form->progress.SetPosition(75);
  EXPECT_EQ(form->progress.Position(), 75);
  form->progress.SetPosition(-3);
  EXPECT_EQ(form->progress.Position(), -3);
  EXPECT_EQ(form->progress.Max(), 60);
}

// A repeated caption, an enable that changes nothing and a repeated range are not reported; each
// line is the control's name followed by the property's integer value.
TEST_F(ControlsTest, ChangesAreReportedOnceAndOnlyWhenTheValueChanges) {
  form->button.SetCaption("Update");
  form->button.SetCaption("Update");
  form->button.SetEnabled(true);  // already enabled
  form->progress.SetRange(0, 60);
  form->progress.SetRange(0, 60);
  form->edit.SetReadOnly(true);
  form->Hide();
  EXPECT_EQ(observer.lines,
            (std::vector<std::string>{
                "button " + std::to_string(static_cast<int>(Property::Caption)),
                "progress " + std::to_string(static_cast<int>(Property::Range)),
                "edit " + std::to_string(static_cast<int>(Property::ReadOnly)),
                "SampleForm " + std::to_string(static_cast<int>(Property::Shown)),
            }));
}

TEST_F(ControlsTest, FontsComeFromTheParentUntilSetAndFormsDefaultToMsSansSerif) {
  // With no font set anywhere, the button inherits the form's default font.
  EXPECT_EQ(form->button.EffectiveFont(), (Font{"MS Sans Serif", 8, false}));
  form->SetFont({"Verdana", 8, false});
  form->panel.SetFont({"Verdana", 10, true});
  // The button takes the font of the panel it sits in, while the label, with no font set on the
  // way up, gets the form's font.
  EXPECT_EQ(form->button.EffectiveFont(), (Font{"Verdana", 10, true}));
  EXPECT_EQ(form->label.EffectiveFont(), (Font{"Verdana", 8, false}));
}

// A temporary button takes the focus and is destroyed at the closing brace; the form then has no
// active control and is back to its six children.
TEST_F(ControlsTest, FocusFollowsTheActiveControlAndLeavesADestroyedOne) {
  form->combo.SetFocus();
  EXPECT_TRUE(form->combo.Focused());
  EXPECT_EQ(form->ActiveControl(), &form->combo);
  {
    Button temporary{*form};
    temporary.SetFocus();
    EXPECT_FALSE(form->combo.Focused());
  }
  EXPECT_EQ(form->ActiveControl(), nullptr);
  EXPECT_EQ(form->Children().size(), 6u);
}

TEST_F(ControlsTest, ADisabledControlOrOneOnADisabledParentTakesNoFocus) {
  form->combo.SetEnabled(false);
  form->combo.SetFocus();
  EXPECT_FALSE(form->combo.Focused());
  form->combo.SetEnabled(true);
  // A disabled panel refuses focus to the button inside it, while the combo box outside the panel
  // can still take it.
  form->panel.SetEnabled(false);
  form->button.SetFocus();
  EXPECT_FALSE(form->button.Focused());
  form->combo.SetFocus();
  EXPECT_TRUE(form->combo.Focused());
}

}  // namespace
}  // namespace ui::testing
