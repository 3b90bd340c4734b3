/*
 * Holds form-level settings and the close sequence: OnCloseQuery may veto the close, OnClose
 * chooses the action, and closing the main form ends the application.
 */
#include "ui/form.h"

#include "ui/application.h"

namespace ui {

Form::Form(Application& app) : Control(app) {}

Form::~Form() = default;

void Form::SetBorderStyle(BorderStyle style) {
  SetProperty(border_style_, style, Property::BorderStyle);
}

void Form::SetBorderIcons(BorderIconSet icons) {
  SetProperty(border_icons_, icons, Property::BorderIcons);
}

void Form::SetPosition(FormPosition position) {
  SetProperty(position_, position, Property::ScreenPosition);
}

void Form::SetClientSize(int width, int height) {
  // Keeps the position and replaces only the size.
  SetBounds(GetBounds().left, GetBounds().top, width, height);
}

void Form::Show() { SetVisible(true); }

void Form::Hide() { SetVisible(false); }

void Form::Close() {
  bool can_close = true;
  if (OnCloseQuery) OnCloseQuery(*this, can_close);
  if (!can_close) return;
  // Hiding is the action taken when no handler changes it.
  CloseAction action = caHide;
  if (OnClose) OnClose(*this, action);
  if (action == caNone) return;
  // Closing the main form ends the program for any action other than caNone, including caMinimize.
  if (App().MainForm() == this) {
    Hide();
    // Terminate only sets a flag; the loop in Run stops after the current round of messages.
    App().Terminate();
  } else if (action == caMinimize) {
    SetMinimized(true);
  } else {
    // caFree too: the application owns its forms until it ends.
    Hide();
  }
}

void Form::SetMinimized(bool minimized) {
  SetProperty(minimized_, minimized, Property::WindowState);
}

void Form::SetActiveControl(Control* control) {
  active_control_ = control;
  // Reported even when unchanged: the window system may have moved the focus.
  if (control != nullptr) control->Changed(Property::Focus);
}

void Form::DoCreate() {
  if (OnCreate) OnCreate(*this);
}

}  // namespace ui
