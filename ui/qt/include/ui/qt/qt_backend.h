// The backend that draws the program's windows with Qt Widgets. Including this
// header does not bring in Qt.
#pragma once

#include <memory>

#include "ui/backend.h"

namespace ui {

class QtBackend final : public Backend {
 public:
  // Creates the Qt application object unless one exists. It is given no command
  // line: the program reads none.
  QtBackend();
  ~QtBackend() override;
  QtBackend(const QtBackend&) = delete;
  QtBackend& operator=(const QtBackend&) = delete;

  // Dispatches what is pending, or sleeps until something arrives.
  void ProcessMessages(Application& app) override;
  void ControlChanged(Control& control, Property property) override;
  void ControlDestroyed(Control& control) override;
  void TimerChanged(Timer& timer) override;
  void TimerDestroyed(Timer& timer) override;
  MessageAnswer ShowMessageBox(Application& app, const MessageBoxRequest& request) override;
  void Post(std::function<void()> work) override;
  void BringToFront(Application& app) override;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ui
