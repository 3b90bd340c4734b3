#include "form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

#include "ui/application.h"

namespace ui::qt {
namespace {

// No system menu: no close box and no minimise box either. Never a maximise box.
Qt::WindowFlags FlagsFor(BorderIconSet icons) {
  Qt::WindowFlags flags = Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
  if ((icons & biSystemMenu) != 0) {
    flags |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if ((icons & biMinimize) != 0) flags |= Qt::WindowMinimizeButtonHint;
  }
  return flags;
}

}  // namespace

FormWindow::FormWindow(Form& form, ActivatedHook on_activated)
    : QWidget(nullptr, FlagsFor(form.BorderIcons())), form_(form), on_activated_(std::move(on_activated)) {}

void FormWindow::ApplyFrame() {
  const Bounds& bounds = form_.GetBounds();
  if (form_.GetBorderStyle() == bsSizeable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(bounds.width, bounds.height);
  } else {
    setFixedSize(bounds.width, bounds.height);
  }
  if (form_.Position() == poDesigned) move(bounds.left, bounds.top);

  const Qt::WindowFlags flags = FlagsFor(form_.BorderIcons());
  if (flags != windowFlags()) {
    // Changing the flags takes the window down; put it back where it was.
    const bool shown = isVisible();
    const QPoint at = pos();
    setWindowFlags(flags);
    if (shown) {
      move(at);
      show();
    }
  }
}

void FormWindow::Place() {
  placed_ = true;
  if (form_.Position() != poScreenCenter) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void FormWindow::ApplyShown() {
  if (!form_.Visible()) {
    hide();
    return;
  }
  if (!placed_) Place();
  show();
  raise();
  activateWindow();
}

void FormWindow::ApplyMinimized() {
  const Qt::WindowStates state = windowState();
  setWindowState(form_.Minimized() ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  // Without a system menu there is no close box; nothing but the program closes it.
  if ((form_.BorderIcons() & biSystemMenu) == 0) return;
  form_.App().Dispatch([this] { form_.Close(); });
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    form_.SetMinimized(isMinimized());
  } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    on_activated_(form_);
  }
}

}  // namespace ui::qt
