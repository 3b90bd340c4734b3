// The GUI thread's half of the Qt windows: draws what the program thread hands
// over, feeds the user's input back to it, and keeps the windows painted and
// answering the window system whatever the program thread is doing.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "timer_table.h"
#include "ui/threaded/control_mirror.h"
#include "ui/threaded/sides.h"
#include "widget_table.h"

namespace ui::qt {

class GuiSide final : public QObject, public threaded::WindowThread {
 public:
  // On the GUI thread.
  GuiSide();
  ~GuiSide() override;
  GuiSide(const GuiSide&) = delete;
  GuiSide& operator=(const GuiSide&) = delete;

  // One run of the program: draws for program until its end is handed over,
  // then removes what is left of its windows and calls ended.
  void Attach(threaded::ProgramSide& program, std::function<void()> ended);

  // Any thread.
  void Wake() override;

 private:
  void Drain();
  void Handle(const threaded::ControlIntroduced& introduced);
  void Handle(const threaded::ControlChanged& changed);
  void Handle(const threaded::ControlGone& gone);
  void Handle(const threaded::TimerSet& set);
  void Handle(const threaded::TimerGone& gone);
  void Handle(const threaded::MessageBoxShown& box);
  void Handle(const threaded::FrontRequested& request);
  void Handle(const threaded::ProgramEnded& end);

  void ApplyTabOrder(threaded::ControlId form);
  QWidget* FrontFormWindow() const;
  void FocusMoved(QWidget* now);

  threaded::ProgramSide* program_ = nullptr;
  std::function<void()> ended_;
  threaded::ControlMirror mirror_;
  WidgetTable widgets_;
  TimerTable timers_;
  std::vector<QPointer<QWidget>> boxes_;
};

}  // namespace ui::qt
