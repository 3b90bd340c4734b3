// The window of a form. The window system's close request goes to Form::Close,
// so OnCloseQuery and OnClose decide; only the program hides the window.
#pragma once

#include <QWidget>
#include <functional>

#include "ui/form.h"

namespace ui::qt {

class FormWindow : public QWidget {
 public:
  using ActivatedHook = std::function<void(Form&)>;

  FormWindow(Form& form, ActivatedHook on_activated);

  // Size, border and title-bar buttons as the form says.
  void ApplyFrame();
  // Shows or hides the window; the first showing places it as designed.
  void ApplyShown();
  void ApplyMinimized();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Place();

  Form& form_;
  ActivatedHook on_activated_;
  bool placed_ = false;
};

}  // namespace ui::qt
