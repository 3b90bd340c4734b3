// Modal message boxes: what the program asks, and what the user answered.
#pragma once

#include <optional>
#include <string>

namespace ui {

enum class MessageButtons { Ok, YesNo };
enum class MessageIcon { None, Information, Error };
enum class MessageAnswer { Ok, Yes, No };

struct MessageBoxRequest {
  std::string text;                  // '\n' is a line break
  std::optional<std::string> title;  // none: the window system's default title
  MessageButtons buttons = MessageButtons::Ok;
  MessageIcon icon = MessageIcon::None;
};

}  // namespace ui
