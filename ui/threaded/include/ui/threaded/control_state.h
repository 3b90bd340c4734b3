// What the GUI thread of a window backend needs to draw one control: its values,
// copied on the program thread. The GUI thread never reads a Control, which the
// program thread may be changing at that very moment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/types.h"

namespace ui {
class Control;
}

namespace ui::threaded {

// Handed out by the program thread, never reused within a run; 0 is none.
using ControlId = std::uint32_t;

enum class ControlKind : std::uint8_t {
  kForm, kButton, kLabel, kPanel, kEdit, kComboBox, kMemo, kProgressBar, kOther
};

// Every value a control can have; the fields of other kinds keep their defaults.
struct ControlState {
  ControlKind kind = ControlKind::kOther;
  std::string name;
  Bounds bounds;
  bool visible = false;  // a form: shown
  bool enabled = true;
  std::string text;  // Caption and Text
  Font font;         // the effective one: the control's own or its parent's
  Color color = clDefault;
  bool tab_stop = true;
  int tab_order = 0;

  bool auto_size = false;  // Label
  bool read_only = false;  // Edit, Memo
  ComboBoxStyle combo_style = csDropDown;
  std::vector<std::string> items;
  int item_index = -1;
  std::vector<std::string> lines;  // Memo
  bool word_wrap = true;
  ScrollBars scroll_bars = ssNone;
  int min = 0;  // ProgressBar
  int max = 100;
  int position = 0;
  BorderStyle border_style = bsSingle;  // Form
  BorderIconSet border_icons = 0;
  FormPosition form_position = poDesigned;
  bool minimized = false;

  bool operator==(const ControlState&) const = default;
};

// On the program thread only.
ControlState StateOf(const Control& control);

}  // namespace ui::threaded
