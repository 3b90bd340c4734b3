/*
 * Draws one property of a control's state onto its Qt widget. ApplyProperty first handles what
 * every widget shares (geometry, visibility, enabled state, font, colour and focus). It then
 * passes the same property to the handler for the control's kind, which reaches its widget type by
 * dynamic_cast. ApplyAll replays every property on a new widget, except focus and showing. Combo
 * boxes and memos are changed with their signals blocked.
 */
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

namespace ui::qt {
namespace {

using threaded::ControlKind;
using threaded::ControlState;

// ApplyAll stops here, so this must stay the last enumerator of Property; an enumerator added
// after it would never be applied to a new widget.
constexpr Property kLastProperty = Property::WindowState;

std::optional<QColor> QtColor(Color color) {
  switch (color) {
    // With the colour unset, the widget keeps the palette Qt gives it.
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
  // Starting from the application's palette for this widget drops any earlier colour, so going
  // back to clDefault restores the default look.
  QPalette palette = QApplication::palette(&widget);
  if (const std::optional<QColor> background = QtColor(color)) {
    palette.setColor(widget.backgroundRole(), *background);
  }
  widget.setPalette(palette);
}

// Tab stops for the controls that take the keyboard focus; clicking still focuses.
void ApplyTabStop(const ControlState& state, QWidget& widget) {
  // StrongFocus takes the focus by Tab and by click; ClickFocus drops the control from tabbing,
  // and GuiSide's tab chain then skips it.
  widget.setFocusPolicy(state.tab_stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void PlaceChild(const ControlState& state, QWidget& widget) {
  const Bounds& bounds = state.bounds;
  // An auto-sized label takes the size of its text and font, and only its position comes from the
  // bounds.
  if (state.kind == ControlKind::kLabel && state.auto_size) {
    widget.adjustSize();
    widget.move(bounds.left, bounds.top);
  } else {
    widget.setGeometry(bounds.left, bounds.top, bounds.width, bounds.height);
  }
}

void ApplyCommon(const ControlState& state, QWidget& widget, Property property) {
  // FormWindow draws a form's geometry and showing, so the common Bounds and Visible cases leave
  // forms alone.
  const bool child = state.kind != ControlKind::kForm;
  switch (property) {
    case Property::Bounds:
      if (child) PlaceChild(state, widget);
      break;
    case Property::Visible:
      if (child) widget.setVisible(state.visible);
      break;
    case Property::Enabled:
      widget.setEnabled(state.enabled);
      break;
    case Property::Font:
      widget.setFont(QtFont(state.font));
      break;
    case Property::Color:
      ApplyColor(widget, state.color);
      break;
    case Property::Focus:
      widget.setFocus(Qt::OtherFocusReason);
      break;
    default:
      break;
  }
}

void ApplyForm(FormWindow& window, const ControlState& state, Property property) {
  // The state is stored first because the Apply methods read the window's own copy of it.
  window.SetState(state);
  switch (property) {
    case Property::Caption:
      window.setWindowTitle(ToQt(state.text));
      break;
    case Property::Bounds:
    // The fixed or resizable size, and whether the designed position is used, depend on all three
    // properties, so each one redoes the whole geometry.
    case Property::BorderStyle:
    case Property::ScreenPosition:
      window.ApplyGeometry();
      break;
    case Property::BorderIcons:
      window.ApplyBorderIcons();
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

void ApplyButton(QPushButton& widget, const ControlState& state, Property property) {
  if (property == Property::Caption) widget.setText(ToQt(state.text));
  if (property == Property::TabStop) ApplyTabStop(state, widget);
}

void ApplyLabel(QLabel& widget, const ControlState& state, Property property) {
  if (property == Property::Caption) widget.setText(ToQt(state.text));
  // The size of an auto-sized label follows its text and font.
  if (property == Property::Caption || property == Property::Font || property == Property::AutoSize) {
    PlaceChild(state, widget);
  }
}

void ApplyEdit(QLineEdit& widget, const ControlState& state, Property property) {
  // Setting the text only when it differs leaves the cursor and selection alone when the program
  // echoes what the user typed.
  if (property == Property::Caption && widget.text() != ToQt(state.text)) widget.setText(ToQt(state.text));
  if (property == Property::ReadOnly) widget.setReadOnly(state.read_only);
  if (property == Property::TabStop) ApplyTabStop(state, widget);
}

void ApplyComboBox(QComboBox& widget, const ControlState& state, Property property) {
  // Blocked so that the widget's signals, such as a changed current index, reach no connection
  // while the program's values are drawn.
  const QSignalBlocker quiet(widget);
  if (property == Property::Items) {
    widget.clear();
    for (const std::string& item : state.items) widget.addItem(ToQt(item));
  }
  // Clearing the list resets the current index, so a new list gets its selection again; an index
  // of -1 selects nothing.
  if (property == Property::Items || property == Property::ItemIndex) widget.setCurrentIndex(state.item_index);
  // csDropDown lets the user type a value; csDropDownList only picks from the list.
  if (property == Property::Style) widget.setEditable(state.combo_style == csDropDown);
  if (property == Property::TabStop) ApplyTabStop(state, widget);
}

Qt::ScrollBarPolicy Policy(bool shown) { return shown ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff; }

void ApplyMemo(QPlainTextEdit& widget, const ControlState& state, Property property) {
  const QSignalBlocker quiet(widget);
  // The texts are compared first, so that setting an identical text again does not reset the
  // cursor.
  if (property == Property::Lines && widget.toPlainText() != JoinLines(state.lines)) {
    widget.setPlainText(JoinLines(state.lines));
  }
  if (property == Property::WordWrap) {
    widget.setLineWrapMode(state.word_wrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  }
  if (property == Property::ScrollBars) {
    const ScrollBars bars = state.scroll_bars;
    // Each bar is either always shown or always hidden, never only when needed; ssBoth turns both
    // on.
    widget.setVerticalScrollBarPolicy(Policy(bars == ssVertical || bars == ssBoth));
    widget.setHorizontalScrollBarPolicy(Policy(bars == ssHorizontal || bars == ssBoth));
  }
  if (property == Property::ReadOnly) widget.setReadOnly(state.read_only);
  if (property == Property::TabStop) ApplyTabStop(state, widget);
}

// The bar shows the position clamped to the range; the control keeps it as given.
void ApplyProgressBar(QProgressBar& widget, const ControlState& state, Property property) {
  if (property != Property::Range && property != Property::Position) return;
  const int min = state.min;
  // A range given backwards, such as 10..5, becomes 10..10; a position of 150 in a 0..100 range
  // draws a full bar at 100.
  const int max = std::max(state.min, state.max);
  widget.setRange(min, max);
  widget.setValue(std::clamp(state.position, min, max));
}

void ApplyPanel(PanelFrame& widget, const ControlState& state, Property property) {
  if (property == Property::Caption) widget.SetCaption(ToQt(state.text));
}

// Applies when the widget is of the kind the control's kind is drawn with.
template <class W>
void ApplyAs(QWidget& widget, const ControlState& state, Property property,
             void (*apply)(W&, const ControlState&, Property)) {
  // A widget of any other type gets only the common properties.
  if (auto* typed = dynamic_cast<W*>(&widget)) apply(*typed, state, property);
}

}  // namespace

void ApplyProperty(const ControlState& state, QWidget& widget, Property property) {
  // The common part runs first, then the kind's own; kOther gets only the common part.
  ApplyCommon(state, widget, property);
  switch (state.kind) {
    case ControlKind::kForm:
      return ApplyAs<FormWindow>(widget, state, property, &ApplyForm);
    case ControlKind::kButton:
      return ApplyAs<QPushButton>(widget, state, property, &ApplyButton);
    case ControlKind::kLabel:
      return ApplyAs<QLabel>(widget, state, property, &ApplyLabel);
    case ControlKind::kPanel:
      return ApplyAs<PanelFrame>(widget, state, property, &ApplyPanel);
    case ControlKind::kEdit:
      return ApplyAs<QLineEdit>(widget, state, property, &ApplyEdit);
    case ControlKind::kComboBox:
      return ApplyAs<QComboBox>(widget, state, property, &ApplyComboBox);
    case ControlKind::kMemo:
      return ApplyAs<QPlainTextEdit>(widget, state, property, &ApplyMemo);
    case ControlKind::kProgressBar:
      return ApplyAs<QProgressBar>(widget, state, property, &ApplyProgressBar);
    case ControlKind::kOther:
      return;
  }
}

void ApplyAll(const ControlState& state, QWidget& widget) {
  // Property has no explicit values, so counting from 0 up to kLastProperty covers each enumerator
  // once.
  for (int property = 0; property <= static_cast<int>(kLastProperty); ++property) {
    const auto which = static_cast<Property>(property);
    // Focus is the program's to give, and a form shows only when told.
    if (which != Property::Focus && which != Property::Shown) ApplyProperty(state, widget, which);
  }
}

}  // namespace ui::qt
