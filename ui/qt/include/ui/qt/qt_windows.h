// The program's windows drawn with Qt Widgets. The widgets live on the thread
// that makes this object, the GUI thread (the process's main thread), while the
// program's logic runs on a program thread of its own: a drive that takes
// minutes over one command never leaves a window unpainted or deaf to the window
// system. Including this header does not bring in Qt.
#pragma once

#include <functional>
#include <memory>

#include "ui/backend.h"

namespace ui {

class QtWindows {
 public:
  // Makes the Qt application object unless one exists, without a command line:
  // the program reads none.
  QtWindows();
  ~QtWindows();
  QtWindows(const QtWindows&) = delete;
  QtWindows& operator=(const QtWindows&) = delete;

  // Runs program on a new program thread, drawing through the backend it is
  // given, and draws its windows on this thread meanwhile. Returns program's
  // result once the program thread has ended and its windows are gone.
  int Run(const std::function<int(Backend&)>& program);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
