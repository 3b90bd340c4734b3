// Values by the names scenarios and transcripts give them.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <utility>

#include "ui/message_box.h"

namespace sim {

template <class Value, std::size_t N>
using Names = std::array<std::pair<std::string_view, Value>, N>;

// The value's name in the table; the fallback for a value it does not name.
template <class Value, std::size_t N>
constexpr std::string_view NameOf(const Names<Value, N>& names, Value value,
                                  std::string_view fallback) {
  for (const auto& [name, named] : names) {
    if (named == value) return name;
  }
  return fallback;
}

inline constexpr Names<ui::MessageAnswer, 3> kAnswerNames{{{"ok", ui::MessageAnswer::Ok},
                                                           {"yes", ui::MessageAnswer::Yes},
                                                           {"no", ui::MessageAnswer::No}}};

}  // namespace sim
