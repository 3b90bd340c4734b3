// The controls the program's two windows are made of. Each is constructed with
// its parent (a form or a panel); an inherited constructor would not do, since
// the language leaves out inherited constructors taking the base class itself.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class Button : public Control {
 public:
  explicit Button(Control& parent) : Control(parent) {}
};

class Label : public Control {
 public:
  explicit Label(Control& parent) : Control(parent) {}
  // When set, the label takes the size of its text.
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size);

 private:
  bool auto_size_ = true;
};

// A raised panel that shows its caption centred and holds other controls.
class Panel : public Control {
 public:
  explicit Panel(Control& parent) : Control(parent) {}
};

class Edit : public Control {
 public:
  explicit Edit(Control& parent) : Control(parent) {}
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);

 private:
  bool read_only_ = false;
};

class ComboBox : public Control {
 public:
  explicit ComboBox(Control& parent) : Control(parent) {}
  ComboBoxStyle Style() const { return style_; }
  void SetStyle(ComboBoxStyle style);

  const std::vector<std::string>& Items() const { return items_; }
  void AddItem(std::string text);
  // Replaces an existing line; an index outside the list throws std::out_of_range,
  // as the platform's list does.
  void SetItem(int index, std::string text);
  void ClearItems();
  // -1 when nothing is selected.
  int ItemIndex() const { return item_index_; }
  // Out-of-range indexes select nothing (-1), as the platform's list does.
  void SetItemIndex(int index);

  NotifyEvent OnChange;
  // The user picked a line: selects it and runs OnChange when enabled and showing.
  // A line the list does not have cannot be picked.
  void UserSelect(int index);

 private:
  ComboBoxStyle style_ = csDropDown;
  std::vector<std::string> items_;
  int item_index_ = -1;
};

class Memo : public Control {
 public:
  explicit Memo(Control& parent) : Control(parent) {}
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void AddLine(std::string line);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap);
  ScrollBars GetScrollBars() const { return scroll_bars_; }
  void SetScrollBars(ScrollBars bars);
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);
  // The user edited the text: taken when enabled, showing and not read-only.
  void UserSetLines(std::vector<std::string> lines);

 private:
  std::vector<std::string> lines_;
  bool word_wrap_ = true;
  ScrollBars scroll_bars_ = ssNone;
  bool read_only_ = false;
};

class ProgressBar : public Control {
 public:
  explicit ProgressBar(Control& parent) : Control(parent) {}
  int Min() const { return min_; }
  int Max() const { return max_; }
  void SetRange(int min, int max);
  // A position beyond the range is kept as given and drawn as a full (or empty) bar.
  int Position() const { return position_; }
  void SetPosition(int position);

 private:
  int min_ = 0;
  int max_ = 100;
  int position_ = 0;
};

}  // namespace ui
