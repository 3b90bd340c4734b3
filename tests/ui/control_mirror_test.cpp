// The GUI thread's picture of the program's windows: tree, tab chain, front form.
#include <gtest/gtest.h>

#include "ui/threaded/control_mirror.h"

namespace ui::threaded {
namespace {

// Builds control state with only kind, tab order and tab stop set; every other field keeps its
// default.
ControlState State(ControlKind kind, int tab_order = 0, bool tab_stop = true) {
  ControlState state;
  state.kind = kind;
  state.tab_order = tab_order;
  state.tab_stop = tab_stop;
  return state;
}

// Builds a Shown change for a form with its visibility set to `shown`.
ControlChanged Shown(ControlId form, bool shown) {
  ControlState state = State(ControlKind::kForm);
  state.visible = shown;
  return {form, Property::Shown, state, false};
}

// Form 1: button 2 (tab 2), panel 3 (tab 0) holding edit 4 (tab 1) and button 5
// (tab 0), label 6 (tab 1, cannot take the focus), button 7 (tab 1, no tab stop).
class ControlMirrorTest : public ::testing::Test {
 protected:
  ControlMirrorTest() {
    // Each entry is {id, parent, state}, and forms take parent 0.
    mirror.Introduce({1, 0, State(ControlKind::kForm)});
    mirror.Introduce({2, 1, State(ControlKind::kButton, 2)});
    mirror.Introduce({3, 1, State(ControlKind::kPanel, 0)});
    mirror.Introduce({4, 3, State(ControlKind::kEdit, 1)});
    mirror.Introduce({5, 3, State(ControlKind::kButton, 0)});
    mirror.Introduce({6, 1, State(ControlKind::kLabel, 1)});
    mirror.Introduce({7, 1, State(ControlKind::kButton, 1, false)});
  }
  std::vector<ControlId> TabChain() const {
    // The predicate rejects labels, so label 6 never enters the chain; button 7 drops out because
    // its tab stop is off.
    return mirror.TabChain(1, [this](ControlId id) { return mirror.Find(id)->kind != ControlKind::kLabel; });
  }
  ControlMirror mirror;
};

TEST_F(ControlMirrorTest, TabGoesByTabOrderWithAPanelsChildrenAtThePanelsPlace) {
  // Panel 3 has tab order 0, so its children come first in their own order, 5 (tab 0) then 4 (tab
  // 1), and button 2 (tab 2) comes last; Children lists 4 and 5 in the order they were introduced.
  EXPECT_EQ(TabChain(), (std::vector<ControlId>{5, 4, 2}));
  EXPECT_EQ(mirror.FormOf(4), 1u);
  EXPECT_EQ(mirror.Children(3), (std::vector<ControlId>{4, 5}));

  ControlState later = State(ControlKind::kButton, 0);
  mirror.Change({2, Property::TabOrder, later, false});
  // Button 2 now ties with panel 3 at order 0 and comes first because it was introduced first.
  EXPECT_EQ(TabChain(), (std::vector<ControlId>{2, 5, 4})) << "equal orders keep the order of construction";
  mirror.Remove(5);
  EXPECT_EQ(TabChain(), (std::vector<ControlId>{2, 4}));
}

TEST_F(ControlMirrorTest, TheFrontFormIsTheOneMetLastThatIsStillShown) {
  mirror.Introduce({8, 0, State(ControlKind::kForm)});
  // With no form shown yet, FrontForm reports 0.
  EXPECT_EQ(mirror.FrontForm(), 0u);
  mirror.Change(Shown(1, true));
  mirror.Change(Shown(8, true));
  EXPECT_EQ(mirror.FrontForm(), 8u);
  mirror.Activated(1);
  EXPECT_EQ(mirror.FrontForm(), 1u);
  // Hiding form 1 falls back to form 8, and once 8 is removed no form is shown, so FrontForm is 0
  // again.
  mirror.Change(Shown(1, false));
  EXPECT_EQ(mirror.FrontForm(), 8u);
  mirror.Remove(8);
  EXPECT_EQ(mirror.FrontForm(), 0u);
}

}  // namespace
}  // namespace ui::threaded
