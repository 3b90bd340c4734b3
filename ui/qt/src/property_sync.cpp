#include "property_sync.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <optional>

#include "fonts.h"
#include "form_window.h"
#include "panel_frame.h"
#include "text.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace ui::qt {
namespace {

constexpr Property kLastProperty = Property::WindowState;

std::optional<QColor> QtColor(Color color) {
  switch (color) {
    case clDefault:
      return std::nullopt;
    case clBtnFace:
      return QApplication::palette().color(QPalette::Button);
    case clWindow:
      return QApplication::palette().color(QPalette::Base);
    case clInactiveBorder:
      return QColor(0xD4, 0xD0, 0xC8);
  }
  return std::nullopt;
}

void ApplyColor(QWidget& widget, Color color) {
  QPalette palette = QApplication::palette(&widget);
  if (const std::optional<QColor> background = QtColor(color)) {
    palette.setColor(widget.backgroundRole(), *background);
  }
  widget.setPalette(palette);
}

// Tab stops for the controls that take the keyboard focus; clicking still focuses.
void ApplyTabStop(const Control& control, QWidget& widget) {
  widget.setFocusPolicy(control.TabStop() ? Qt::StrongFocus : Qt::ClickFocus);
}

void PlaceChild(Control& control, QWidget& widget) {
  const Bounds& bounds = control.GetBounds();
  const auto* label = dynamic_cast<const Label*>(&control);
  if (label != nullptr && label->AutoSize()) {
    widget.adjustSize();
    widget.move(bounds.left, bounds.top);
  } else {
    widget.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }
}

void ApplyCommon(Control& control, QWidget& widget, Property property) {
  switch (property) {
    case Property::Bounds:
      if (control.Parent() != nullptr) PlaceChild(control, widget);
      break;
    case Property::Visible:
      if (control.Parent() != nullptr) widget.setVisible(control.Visible());
      break;
    case Property::Enabled:
      widget.setEnabled(control.Enabled());
      break;
    case Property::Font:
      widget.setFont(QtFont(control.EffectiveFont()));
      break;
    case Property::Color:
      ApplyColor(widget, control.GetColor());
      break;
    case Property::Focus:
      widget.setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

void ApplyForm(FormWindow& window, Form& form, Property property) {
  switch (property) {
    case Property::Caption:
      window.setWindowTitle(ToQt(form.Caption()));
      break;
    case Property::Bounds:
    case Property::BorderStyle:
    case Property::BorderIcons:
    case Property::ScreenPosition:
      window.ApplyFrame();
      break;
    case Property::Shown:
      window.ApplyShown();
      break;
    case Property::WindowState:
      window.ApplyMinimized();
      break;
    default:
      break;
  }
}

void ApplyButton(QPushButton& widget, const Button& button, Property property) {
  if (property == Property::Caption) widget.setText(ToQt(button.Caption()));
  if (property == Property::TabStop) ApplyTabStop(button, widget);
}

void ApplyLabel(QLabel& widget, Label& label, Property property) {
  if (property == Property::Caption) widget.setText(ToQt(label.Caption()));
  // The size of an auto-sized label follows its text and font.
  if (property == Property::Caption || property == Property::Font || property == Property::AutoSize) {
    PlaceChild(label, widget);
  }
}

void ApplyEdit(QLineEdit& widget, const Edit& edit, Property property) {
  if (property == Property::Caption && widget.text() != ToQt(edit.Text())) {
    widget.setText(ToQt(edit.Text()));
  }
  if (property == Property::ReadOnly) widget.setReadOnly(edit.ReadOnly());
  if (property == Property::TabStop) ApplyTabStop(edit, widget);
}

void ApplyComboBox(QComboBox& widget, const ComboBox& combo, Property property) {
  const QSignalBlocker quiet(widget);
  if (property == Property::Items) {
    widget.clear();
    for (const std::string& item : combo.Items()) widget.addItem(ToQt(item));
  }
  if (property == Property::Items || property == Property::ItemIndex) {
    widget.setCurrentIndex(combo.ItemIndex());
  }
  if (property == Property::Style) widget.setEditable(combo.Style() == csDropDown);
  if (property == Property::TabStop) ApplyTabStop(combo, widget);
}

Qt::ScrollBarPolicy Policy(bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; }

void ApplyMemo(QPlainTextEdit& widget, const Memo& memo, Property property) {
  const QSignalBlocker quiet(widget);
  if (property == Property::Lines && widget.toPlainText() != JoinLines(memo.Lines())) {
    widget.setPlainText(JoinLines(memo.Lines()));
  }
  if (property == Property::WordWrap) {
    widget.setLineWrapMode(memo.WordWrap() ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
  if (property == Property::ScrollBars) {
    const ScrollBars bars = memo.GetScrollBars();
    widget.setVerticalScrollBarPolicy(Policy(bars == ssVertical || bars == ssBoth));
    widget.setHorizontalScrollBarPolicy(Policy(bars == ssHorizontal || bars == ssBoth));
  }
  if (property == Property::ReadOnly) widget.setReadOnly(memo.ReadOnly());
  if (property == Property::TabStop) ApplyTabStop(memo, widget);
}

// The bar shows the position clamped to the range; the control keeps it as given.
void ApplyProgressBar(QProgressBar& widget, const ProgressBar& bar, Property property) {
  if (property != Property::Range && property != Property::Position) return;
  const int min = bar.Min();
  const int max = std::max(bar.Min(), bar.Max());
  widget.setRange(min, max);
  widget.setValue(std::clamp(bar.Position(), min, max));
}

void ApplyPanel(PanelFrame& widget, const Panel& panel, Property property) {
  if (property == Property::Caption) widget.SetCaption(ToQt(panel.Caption()));
}

// Applies when the widget and the control are of the given kinds.
template <class W, class C>
void ApplyIf(QWidget& widget, Control& control, Property property, void (*apply)(W&, C&, Property)) {
  auto* typed_widget = dynamic_cast<W*>(&widget);
  auto* typed_control = dynamic_cast<C*>(&control);
  if (typed_widget != nullptr && typed_control != nullptr) apply(*typed_widget, *typed_control, property);
}

}  // namespace

void ApplyProperty(Control& control, QWidget& widget, Property property) {
  ApplyCommon(control, widget, property);
  ApplyIf<FormWindow, Form>(widget, control, property, &ApplyForm);
  ApplyIf<QPushButton, const Button>(widget, control, property, &ApplyButton);
  ApplyIf<QLabel, Label>(widget, control, property, &ApplyLabel);
  ApplyIf<PanelFrame, const Panel>(widget, control, property, &ApplyPanel);
  ApplyIf<QLineEdit, const Edit>(widget, control, property, &ApplyEdit);
  ApplyIf<QComboBox, const ComboBox>(widget, control, property, &ApplyComboBox);
  ApplyIf<QPlainTextEdit, const Memo>(widget, control, property, &ApplyMemo);
  ApplyIf<QProgressBar, const ProgressBar>(widget, control, property, &ApplyProgressBar);
}

void ApplyAll(Control& control, QWidget& widget) {
  for (int property = 0; property <= static_cast<int>(kLastProperty); ++property) {
    const auto which = static_cast<Property>(property);
    // Focus is the program's to give, and a form shows only when told.
    if (which != Property::Focus && which != Property::Shown) ApplyProperty(control, widget, which);
  }
}

}  // namespace ui::qt
