/*
 * Builds the Qt widget for a control's kind and connects the user's input to the program side by
 * control id: clicks, combo-box choices and memo edits become calls on ProgramSide. A form gets a
 * top-level FormWindow. Any other control's widget is a child of parent, so Qt deletes it along
 * with that parent. A kind that is not named gets a plain QWidget that reports nothing.
 */
#include "widget_factory.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include "click_filter.h"
#include "panel_frame.h"
#include "text.h"

namespace ui::qt {
namespace {

using threaded::ControlId;
using threaded::ProgramSide;

// QLabel, QFrame and QLineEdit have no clicked signal of their own, so OnClick reports their
// clicks instead.
void ForwardClicks(QWidget& widget, ControlId id, ProgramSide& program) {
  OnClick(widget, [id, &program] { program.Clicked(id); });
}

QWidget* NewButton(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new QPushButton(parent);
  // Enter must not press a button: none is the default one.
  widget->setAutoDefault(false);
  widget->setDefault(false);
  QObject::connect(widget, &QPushButton::clicked, widget, [id, &program] { program.Clicked(id); });
  return widget;
}

QWidget* NewLabel(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new QLabel(parent);
  widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  widget->setWordWrap(false);
  ForwardClicks(*widget, id, program);
  return widget;
}

QWidget* NewPanel(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new PanelFrame(parent);
  ForwardClicks(*widget, id, program);
  return widget;
}

QWidget* NewEdit(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new QLineEdit(parent);
  ForwardClicks(*widget, id, program);
  return widget;
}

QWidget* NewComboBox(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new QComboBox(parent);
  // activated fires only on the user's choice, not when the index is set in code, so setting the
  // index from the program is not sent back as Selected.
  QObject::connect(widget, &QComboBox::activated, widget, [id, &program](int index) { program.Selected(id, index); });
  return widget;
}

QWidget* NewMemo(QWidget* parent, ControlId id, ProgramSide& program) {
  auto* widget = new QPlainTextEdit(parent);
  // Tab moves on to the next control instead of typing a tab character into the memo.
  widget->setTabChangesFocus(true);
  // Each edit sends the whole text again, split at newlines, not just the part that changed.
  QObject::connect(widget, &QPlainTextEdit::textChanged, widget,
                   [id, &program, widget] { program.LinesEdited(id, SplitLines(widget->toPlainText())); });
  return widget;
}

// Takes no id or program, because a progress bar has no input to report.
QWidget* NewProgressBar(QWidget* parent) {
  auto* widget = new QProgressBar(parent);
  widget->setTextVisible(false);
  return widget;
}

}  // namespace

QWidget* CreateWidget(ControlId id, const threaded::ControlState& state, QWidget* parent, ProgramSide& program,
                      const FormWindow::ActivatedHook& on_activated) {
  switch (state.kind) {
    case threaded::ControlKind::kForm:
      return new FormWindow(id, state, program, on_activated);
    case threaded::ControlKind::kButton:
      return NewButton(parent, id, program);
    case threaded::ControlKind::kLabel:
      return NewLabel(parent, id, program);
    case threaded::ControlKind::kPanel:
      return NewPanel(parent, id, program);
    case threaded::ControlKind::kEdit:
      return NewEdit(parent, id, program);
    case threaded::ControlKind::kComboBox:
      return NewComboBox(parent, id, program);
    case threaded::ControlKind::kMemo:
      return NewMemo(parent, id, program);
    case threaded::ControlKind::kProgressBar:
      return NewProgressBar(parent);
    case threaded::ControlKind::kOther:
      break;
  }
  // kOther, and any value the switch does not name, get an empty widget.
  return new QWidget(parent);
}

}  // namespace ui::qt
