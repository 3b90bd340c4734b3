/*
 * Setters for the specific controls, each storing the value and reporting its property. The User
 * methods take input from the window system and drop it when the control does not react to the
 * user.
 */
#include "ui/controls.h"

#include <stdexcept>

namespace ui {

void Label::SetAutoSize(bool auto_size) { SetProperty(auto_size_, auto_size, Property::AutoSize); }

void Edit::SetReadOnly(bool read_only) { SetProperty(read_only_, read_only, Property::ReadOnly); }

void ComboBox::SetStyle(ComboBoxStyle style) { SetProperty(style_, style, Property::Style); }

void ComboBox::AddItem(std::string text) {
  items_.push_back(std::move(text));
  Changed(Property::Items);
}

void ComboBox::SetItem(int index, std::string text) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
    // For example, SetItem(3, ...) on a list of three items throws, and the message names index 3.
    throw std::out_of_range("List index out of bounds (" + std::to_string(index) + ")");
  }
  auto& item = items_[static_cast<std::size_t>(index)];
  if (item == text) return;
  item = std::move(text);
  Changed(Property::Items);
}

void ComboBox::ClearItems() {
  if (items_.empty()) return;
  items_.clear();
  Changed(Property::Items);
  // The index is reset after Items is reported, so the list is already empty when ItemIndex -1 is
  // sent.
  SetItemIndex(-1);
}

void ComboBox::SetItemIndex(int index) {
  const bool in_range = index >= 0 && static_cast<std::size_t>(index) < items_.size();
  // Any index out of range becomes -1: with two items, SetItemIndex(5) stores -1.
  SetProperty(item_index_, in_range ? index : -1, Property::ItemIndex);
}

void ComboBox::UserSelect(int index) {
  if (!ReactsToUser() || index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
  SetItemIndex(index);
  // OnChange fires only for the user's selection, never for SetItemIndex.
  if (OnChange) OnChange(*this);
}

void Memo::SetLines(std::vector<std::string> lines) {
  SetProperty(lines_, std::move(lines), Property::Lines);
}

void Memo::AddLine(std::string line) {
  lines_.push_back(std::move(line));
  Changed(Property::Lines);
}

void Memo::SetWordWrap(bool wrap) { SetProperty(word_wrap_, wrap, Property::WordWrap); }

void Memo::SetScrollBars(ScrollBars bars) { SetProperty(scroll_bars_, bars, Property::ScrollBars); }

void Memo::SetReadOnly(bool read_only) { SetProperty(read_only_, read_only, Property::ReadOnly); }

void Memo::UserSetLines(std::vector<std::string> lines) {
  // Edits are dropped when the memo is read-only or the user cannot reach it.
  if (!ReactsToUser() || read_only_) return;
  SetLines(std::move(lines));
}

void ProgressBar::SetRange(int min, int max) {
  if (min == min_ && max == max_) return;
  min_ = min;
  max_ = max;
  Changed(Property::Range);
}

void ProgressBar::SetPosition(int position) {
  SetProperty(position_, position, Property::Position);
}

}  // namespace ui
