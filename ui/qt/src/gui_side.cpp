#include "gui_side.h"

#include <QApplication>

#include "message_box.h"
#include "property_sync.h"
#include "widget_factory.h"

namespace ui::qt {

using threaded::ControlId;

GuiSide::GuiSide() {
  QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FocusMoved(now); });
}

GuiSide::~GuiSide() = default;

void GuiSide::Attach(threaded::ProgramSide& program, std::function<void()> ended) {
  program_ = &program;
  ended_ = std::move(ended);
}

void GuiSide::Wake() {
  QMetaObject::invokeMethod(this, [this] { Drain(); }, Qt::QueuedConnection);
}

void GuiSide::Drain() {
  if (program_ == nullptr) return;
  for (const threaded::WindowCommand& command : program_->TakeCommands()) {
    std::visit([this](const auto& each) { Handle(each); }, command);
  }
}

void GuiSide::Handle(const threaded::ControlIntroduced& introduced) {
  QWidget* widget = CreateWidget(introduced.id, introduced.state, widgets_.Find(introduced.parent), *program_,
                                 [this](ControlId form) { mirror_.Activated(form); });
  widget->setObjectName(QString::fromStdString(introduced.state.name));
  widgets_.Add(introduced.id, widget);
  mirror_.Introduce(introduced);
  ApplyAll(introduced.state, *widget);
}

void GuiSide::Handle(const threaded::ControlChanged& changed) {
  mirror_.Change(changed);
  QWidget* widget = widgets_.Find(changed.id);
  if (widget == nullptr) return;
  // The user's own input is on the screen already, and may have gone further.
  if (!changed.users_own) ApplyProperty(changed.state, *widget, changed.property);
  if (changed.property == Property::Shown && changed.state.visible) ApplyTabOrder(changed.id);
  // A control made visible comes above its siblings: a panel shown over another covers it.
  if (changed.property == Property::Visible && changed.state.visible) widget->raise();
  if (changed.property == Property::TabOrder || changed.property == Property::TabStop) {
    ApplyTabOrder(mirror_.FormOf(changed.id));
  }
}

void GuiSide::Handle(const threaded::ControlGone& gone) {
  widgets_.Remove(gone.id);
  mirror_.Remove(gone.id);
}

void GuiSide::Handle(const threaded::TimerSet& set) { timers_.Set(set, *program_); }

void GuiSide::Handle(const threaded::TimerGone& gone) { timers_.Remove(gone.id); }

void GuiSide::Handle(const threaded::MessageBoxShown& box) {
  QWidget* shown = ShowQtMessageBox(box.request, FrontFormWindow(), [this, id = box.id](MessageAnswer answer) {
    if (program_ != nullptr) program_->Answered(id, answer);
  });
  std::erase(boxes_, nullptr);
  boxes_.emplace_back(shown);
}

// What is minimised comes back, boxes included; then the box that is up, else
// the form the user met last, comes to the front.
void GuiSide::Handle(const threaded::FrontRequested& /*request*/) {
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->isMinimized()) window->showNormal();
  }
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = FrontFormWindow();
  if (target == nullptr) return;
  target->raise();
  target->activateWindow();
}

// Everything the program made is gone by now, unless it ended without
// destroying it; nothing may report to it any more.
void GuiSide::Handle(const threaded::ProgramEnded& /*end*/) {
  program_ = nullptr;
  for (const QPointer<QWidget>& box : boxes_) delete box.data();
  boxes_.clear();
  timers_.Clear();
  widgets_.Clear();
  mirror_.Clear();
  std::exchange(ended_, nullptr)();
}

void GuiSide::ApplyTabOrder(ControlId form) {
  std::vector<QWidget*> chain;
  const auto takes_focus = [this](ControlId id) {
    const QWidget* widget = widgets_.Find(id);
    return widget != nullptr && (widget->focusPolicy() & Qt::TabFocus) != 0;
  };
  for (const ControlId id : mirror_.TabChain(form, takes_focus)) chain.push_back(widgets_.Find(id));
  for (std::size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QWidget* GuiSide::FrontFormWindow() const { return widgets_.Find(mirror_.FrontForm()); }

// The user moved the focus: the control becomes its form's active control.
void GuiSide::FocusMoved(QWidget* now) {
  if (program_ == nullptr) return;
  if (const ControlId id = widgets_.IdOf(now)) program_->FocusMoved(id);
}

}  // namespace ui::qt
