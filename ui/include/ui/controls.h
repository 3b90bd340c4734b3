// The controls the program's two windows are made of.
#pragma once

#include <string>
#include <vector>

#include "ui/control.h"

namespace ui {

class Button : public Control {
 public:
  using Control::Control;
};

class Label : public Control {
 public:
  using Control::Control;
  bool AutoSize() const { return auto_size_; }
  void SetAutoSize(bool auto_size) { auto_size_ = auto_size; }

 private:
  bool auto_size_ = true;
};

class Panel : public Control {
 public:
  using Control::Control;
};

class Edit : public Control {
 public:
  using Control::Control;
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);

 private:
  bool read_only_ = false;
};

class ComboBox : public Control {
 public:
  using Control::Control;
  ComboBoxStyle Style() const { return style_; }
  void SetStyle(ComboBoxStyle style) { style_ = style; }

  const std::vector<std::string>& Items() const { return items_; }
  void AddItem(std::string text);
  void SetItem(int index, std::string text);
  void ClearItems();
  // -1 when nothing is selected.
  int ItemIndex() const { return item_index_; }
  // Out-of-range indexes select nothing (-1), as the platform's list does.
  void SetItemIndex(int index);

  NotifyEvent OnChange;
  // The user picked a line: selects it and runs OnChange when enabled and showing.
  void UserSelect(int index);

 private:
  ComboBoxStyle style_ = csDropDown;
  std::vector<std::string> items_;
  int item_index_ = -1;
};

class Memo : public Control {
 public:
  using Control::Control;
  const std::vector<std::string>& Lines() const { return lines_; }
  void SetLines(std::vector<std::string> lines);
  void AddLine(std::string line);
  bool WordWrap() const { return word_wrap_; }
  void SetWordWrap(bool wrap) { word_wrap_ = wrap; }
  ScrollBars GetScrollBars() const { return scroll_bars_; }
  void SetScrollBars(ScrollBars bars) { scroll_bars_ = bars; }
  bool ReadOnly() const { return read_only_; }
  void SetReadOnly(bool read_only);
  // The user edited the text.
  void UserSetLines(std::vector<std::string> lines);

 private:
  std::vector<std::string> lines_;
  bool word_wrap_ = true;
  ScrollBars scroll_bars_ = ssNone;
  bool read_only_ = false;
};

class ProgressBar : public Control {
 public:
  using Control::Control;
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
