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
#include "ui/application.h"
#include "ui/controls.h"

namespace ui::qt {
namespace {

// The user's input runs the program's handlers the way every event does.
void Deliver(Control& control, std::function<void()> input) { control.App().Dispatch(input); }

void ForwardClicks(Control& control, QWidget& widget) {
  OnClick(widget, [&control] { Deliver(control, [&control] { control.UserClick(); }); });
}

QWidget* NewButton(Button& button, QWidget* parent) {
  auto* widget = new QPushButton(parent);
  // Enter must not press a button: none is the default one.
  widget->setAutoDefault(false);
  widget->setDefault(false);
  QObject::connect(widget, &QPushButton::clicked, widget,
                   [&button] { Deliver(button, [&button] { button.UserClick(); }); });
  return widget;
}

QWidget* NewLabel(Label& label, QWidget* parent) {
  auto* widget = new QLabel(parent);
  widget->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  widget->setWordWrap(false);
  ForwardClicks(label, *widget);
  return widget;
}

QWidget* NewPanel(Panel& panel, QWidget* parent) {
  auto* widget = new PanelFrame(parent);
  ForwardClicks(panel, *widget);
  return widget;
}

QWidget* NewEdit(Edit& edit, QWidget* parent) {
  auto* widget = new QLineEdit(parent);
  ForwardClicks(edit, *widget);
  return widget;
}

QWidget* NewComboBox(ComboBox& combo, QWidget* parent) {
  auto* widget = new QComboBox(parent);
  QObject::connect(widget, &QComboBox::activated, widget, [&combo](int index) {
    Deliver(combo, [&combo, index] { combo.UserSelect(index); });
  });
  return widget;
}

QWidget* NewMemo(Memo& memo, QWidget* parent) {
  auto* widget = new QPlainTextEdit(parent);
  widget->setTabChangesFocus(true);
  QObject::connect(widget, &QPlainTextEdit::textChanged, widget, [&memo, widget] {
    Deliver(memo, [&memo, widget] { memo.UserSetLines(SplitLines(widget->toPlainText())); });
  });
  return widget;
}

QWidget* NewProgressBar(QWidget* parent) {
  auto* widget = new QProgressBar(parent);
  widget->setTextVisible(false);
  return widget;
}

}  // namespace

QWidget* CreateWidget(Control& control, QWidget* parent, const FormWindow::ActivatedHook& on_activated) {
  if (auto* form = dynamic_cast<Form*>(&control)) return new FormWindow(*form, on_activated);
  if (auto* button = dynamic_cast<Button*>(&control)) return NewButton(*button, parent);
  if (auto* label = dynamic_cast<Label*>(&control)) return NewLabel(*label, parent);
  if (auto* panel = dynamic_cast<Panel*>(&control)) return NewPanel(*panel, parent);
  if (auto* edit = dynamic_cast<Edit*>(&control)) return NewEdit(*edit, parent);
  if (auto* combo = dynamic_cast<ComboBox*>(&control)) return NewComboBox(*combo, parent);
  if (auto* memo = dynamic_cast<Memo*>(&control)) return NewMemo(*memo, parent);
  if (dynamic_cast<ProgressBar*>(&control) != nullptr) return NewProgressBar(parent);
  return new QWidget(parent);
}

}  // namespace ui::qt
