// A top-level window.
#pragma once

#include "ui/control.h"

namespace ui {

class Form : public Control {
 public:
  explicit Form(Application& app);
  ~Form() override;

  BorderStyle GetBorderStyle() const { return border_style_; }
  void SetBorderStyle(BorderStyle style);
  BorderIconSet BorderIcons() const { return border_icons_; }
  void SetBorderIcons(BorderIconSet icons);
  FormPosition Position() const { return position_; }
  void SetPosition(FormPosition position);
  // Bounds of a form: left and top on the screen, width and height of the client area.
  int ClientWidth() const { return GetBounds().width; }
  int ClientHeight() const { return GetBounds().height; }
  void SetClientSize(int width, int height);

  void Show();
  void Hide();
  // The normal close: OnCloseQuery may refuse it, OnClose may change the action
  // (caNone keeps the form open, caMinimize minimises it, anything else hides it);
  // closing the application's main form hides it and ends the application.
  void Close();

  // Minimised to the task bar; showing the window normally again clears it.
  bool Minimized() const { return minimized_; }
  void SetMinimized(bool minimized);

  Control* ActiveControl() const { return active_control_; }
  void SetActiveControl(Control* control);

  NotifyEvent OnCreate;
  CloseEvent OnClose;
  CloseQueryEvent OnCloseQuery;

  // Runs once, right after construction, by Application::CreateForm.
  virtual void DoCreate();

 private:
  BorderStyle border_style_ = bsSingle;
  BorderIconSet border_icons_ = biSystemMenu | biMinimize;
  FormPosition position_ = poDesigned;
  bool minimized_ = false;
  Control* active_control_ = nullptr;
};

}  // namespace ui
