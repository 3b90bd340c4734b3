// Which window that is up the user met last: a backend brings it forward when a
// later start of the program asks for the running one, and places message boxes
// over it. Window is whatever the backend names windows by (a pointer, an id);
// Window{} is none.
#pragma once

#include <vector>

namespace ui {

template <class Window>
class ActivationOrder {
 public:
  void Activated(Window window) {
    Left(window);
    windows_.push_back(window);
  }
  // Showing a window activates it; hiding it takes it out.
  void ShownChanged(Window window, bool shown) {
    if (shown) {
      Activated(window);
    } else {
      Left(window);
    }
  }
  // The window was hidden or destroyed.
  void Left(Window window) { std::erase(windows_, window); }
  // The most recently activated window still up; Window{} when none is.
  Window Front() const { return windows_.empty() ? Window{} : windows_.back(); }

 private:
  std::vector<Window> windows_;  // least recent first
};

}  // namespace ui
