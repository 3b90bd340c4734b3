/*
 * Takes a snapshot of a Control's values on the program thread, to be handed to the GUI thread.
 * The common properties are copied first. The kind is then found by trying dynamic_cast in a fixed
 * order, and that kind's fields are filled in. Fields a kind lacks keep the struct defaults, so
 * equal controls give equal states.
 */
#include "ui/threaded/control_state.h"

#include "ui/controls.h"
#include "ui/form.h"

namespace ui::threaded {
namespace {

void TakeCommon(const Control& control, ControlState& state) {
  state.name = control.Name();
  state.bounds = control.GetBounds();
  state.visible = control.Visible();
  state.enabled = control.Enabled();
  state.text = control.Text();
  // The effective font is stored, so a parent's font change alters its children's states as well;
  // ThreadedBackend resends those.
  state.font = control.EffectiveFont();
  state.color = control.GetColor();
  state.tab_stop = control.TabStop();
  state.tab_order = control.TabOrder();
}

void TakeForm(const Form& form, ControlState& state) {
  state.kind = ControlKind::kForm;
  state.border_style = form.GetBorderStyle();
  state.border_icons = form.BorderIcons();
  state.form_position = form.Position();
  state.minimized = form.Minimized();
}

void TakeComboBox(const ComboBox& combo, ControlState& state) {
  state.kind = ControlKind::kComboBox;
  state.combo_style = combo.Style();
  state.items = combo.Items();
  state.item_index = combo.ItemIndex();
}

void TakeMemo(const Memo& memo, ControlState& state) {
  state.kind = ControlKind::kMemo;
  state.lines = memo.Lines();
  state.word_wrap = memo.WordWrap();
  state.scroll_bars = memo.GetScrollBars();
  state.read_only = memo.ReadOnly();
}

void TakeProgressBar(const ProgressBar& bar, ControlState& state) {
  state.kind = ControlKind::kProgressBar;
  state.min = bar.Min();
  state.max = bar.Max();
  state.position = bar.Position();
}

}  // namespace

ControlState StateOf(const Control& control) {
  ControlState state;
  TakeCommon(control, state);
  // The first cast that succeeds decides the kind. A control matching none stays kOther and
  // carries only the common fields.
  if (const auto* form = dynamic_cast<const Form*>(&control)) {
    TakeForm(*form, state);
  } else if (dynamic_cast<const Button*>(&control) != nullptr) {
    state.kind = ControlKind::kButton;
  } else if (const auto* label = dynamic_cast<const Label*>(&control)) {
    state.kind = ControlKind::kLabel;
    state.auto_size = label->AutoSize();
  } else if (dynamic_cast<const Panel*>(&control) != nullptr) {
    state.kind = ControlKind::kPanel;
  } else if (const auto* edit = dynamic_cast<const Edit*>(&control)) {
    state.kind = ControlKind::kEdit;
    // Of the kind-specific fields, an Edit sets only read_only; its content travels in the common
    // text.
    state.read_only = edit->ReadOnly();
  } else if (const auto* combo = dynamic_cast<const ComboBox*>(&control)) {
    TakeComboBox(*combo, state);
  } else if (const auto* memo = dynamic_cast<const Memo*>(&control)) {
    TakeMemo(*memo, state);
  } else if (const auto* bar = dynamic_cast<const ProgressBar*>(&control)) {
    TakeProgressBar(*bar, state);
  }
  return state;
}

}  // namespace ui::threaded
