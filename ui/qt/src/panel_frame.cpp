/*
 * Draws a panel as a raised frame one pixel wide, with its caption painted centred in the contents
 * area.
 */
#include "panel_frame.h"

#include <QPainter>

namespace ui::qt {

PanelFrame::PanelFrame(QWidget* parent) : QFrame(parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setLineWidth(1);
  // The background is filled, so the panel hides any widgets beneath it.
  setAutoFillBackground(true);
}

void PanelFrame::SetCaption(const QString& caption) {
  caption_ = caption;
  update();
}

void PanelFrame::paintEvent(QPaintEvent* event) {
  QFrame::paintEvent(event);
  if (caption_.isEmpty()) return;
  QPainter painter(this);
  // A disabled panel draws its caption in the disabled text colour.
  painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled,
                                 QPalette::WindowText));
  painter.drawText(contentsRect(), Qt::AlignCenter, caption_);
}

}  // namespace ui::qt
