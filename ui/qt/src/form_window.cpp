#include "form_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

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

// The frame the window manager draws around a window: this window's once it has
// been shown, else that of any window shown before (they all get the same);
// none before any window was up.
QMargins FrameMargins(const QWidget& window) {
  if (const QWindow* own = window.windowHandle(); own != nullptr && !own->frameMargins().isNull()) {
    return own->frameMargins();
  }
  for (const QWindow* other : QGuiApplication::topLevelWindows()) {
    if (!other->frameMargins().isNull()) return other->frameMargins();
  }
  return {};
}

}  // namespace

FormWindow::FormWindow(threaded::ControlId id, const threaded::ControlState& state,
                       threaded::ProgramSide& program, ActivatedHook on_activated)
    : QWidget(nullptr, FlagsFor(state.border_icons)),
      id_(id),
      state_(state),
      program_(program),
      on_activated_(std::move(on_activated)) {}

void FormWindow::ApplyGeometry() {
  const Bounds& bounds = state_.bounds;
  if (state_.border_style == bsSizeable) {
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(bounds.width, bounds.height);
  } else {
    setFixedSize(bounds.width, bounds.height);
  }
  if (state_.form_position == poDesigned) move(bounds.left, bounds.top);
}

void FormWindow::ApplyBorderIcons() {
  const Qt::WindowFlags flags = FlagsFor(state_.border_icons);
  if (flags == windowFlags()) return;
  QWindow* native = windowHandle();
  if (native == nullptr) {
    setWindowFlags(flags);
    return;
  }
  // QWidget::setWindowFlags would make a new native window: the old one is
  // unmapped, the window manager places the new one anew and it stays unpainted
  // until the next paint. The existing window takes the new flags in place.
  overrideWindowFlags(flags);
  native->setFlags(flags);
}

// poScreenCenter centres the whole window, frame included, in the screen's free area.
void FormWindow::Place() {
  placed_ = true;
  if (state_.form_position != poScreenCenter) return;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QMargins frame = FrameMargins(*this);
  const QSize whole = size().grownBy(frame);
  move(screen->availableGeometry().center() - QPoint(whole.width() / 2, whole.height() / 2));
}

void FormWindow::ApplyShown() {
  if (!state_.visible) {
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
  setWindowState(state_.minimized ? state | Qt::WindowMinimized : state & ~Qt::WindowMinimized);
}

void FormWindow::closeEvent(QCloseEvent* event) {
  event->ignore();
  // Without a system menu there is no close box; nothing but the program closes it.
  if ((state_.border_icons & biSystemMenu) != 0) program_.CloseRequested(id_);
}

void FormWindow::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  if (event->type() == QEvent::WindowStateChange) {
    program_.MinimizedChanged(id_, isMinimized());
  } else if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    on_activated_(id_);
  }
}

}  // namespace ui::qt
