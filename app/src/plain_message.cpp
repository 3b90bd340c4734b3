/*
 * Shows the text in a message box with only an OK button, no caption and no icon.
 */
#include "app/plain_message.h"

#include <optional>
#include <utility>

#include "ui/application.h"

namespace app {

void ShowPlainMessage(ui::Application& application, std::string text) {
  application.MessageBox(
      {std::move(text), std::nullopt, ui::MessageButtons::Ok, ui::MessageIcon::None});
}

}  // namespace app
