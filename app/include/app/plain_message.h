// The messages of the main window's construction, the identification and the
// failures of an update: a modal box with an OK button, no icon and no title of
// its own.
#pragma once

#include <string>

namespace ui {
class Application;
}

namespace app {

void ShowPlainMessage(ui::Application& application, std::string text);

}  // namespace app
