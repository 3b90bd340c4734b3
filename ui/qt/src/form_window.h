// The window of a form. The window system's close request goes to the program,
// which decides (OnCloseQuery, OnClose); only the program hides the window.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/threaded/control_state.h"
#include "ui/threaded/sides.h"

namespace ui::qt {

class FormWindow : public QWidget {
 public:
  using ActivatedHook = std::function<void(threaded::ControlId)>;

  FormWindow(threaded::ControlId id, const threaded::ControlState& state, threaded::ProgramSide& program,
             ActivatedHook on_activated);

  // The form's latest values; the Apply calls below draw them.
  void SetState(const threaded::ControlState& state) { state_ = state; }
  // Client size, and the designed position of a poDesigned form.
  void ApplyGeometry();
  // The title-bar buttons, changed without taking the window down.
  void ApplyBorderIcons();
  // Shows or hides the window; the first showing places it as designed.
  void ApplyShown();
  void ApplyMinimized();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Place();

  threaded::ControlId id_;
  threaded::ControlState state_;
  threaded::ProgramSide& program_;
  ActivatedHook on_activated_;
  bool placed_ = false;
};

}  // namespace ui::qt
