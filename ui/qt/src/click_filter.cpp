/*
 * Turns a left-button release inside a widget into a call of the given callback, for widgets that
 * have no click signal. OnClick installs a filter object whose Qt parent is the widget, so the
 * filter is deleted along with the widget.
 */
#include "click_filter.h"

#include <QMouseEvent>
#include <QWidget>

namespace ui::qt {
namespace {

class ClickFilter : public QObject {
 public:
  ClickFilter(QWidget& widget, std::function<void()> clicked)
      : QObject(&widget), widget_(widget), clicked_(std::move(clicked)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &widget_ && event->type() == QEvent::MouseButtonRelease) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() == Qt::LeftButton && widget_.rect().contains(mouse->position().toPoint())) {
        clicked_();
      }
    }
    // Returning false lets the widget still handle the release as usual.
    return false;
  }

 private:
  QWidget& widget_;
  std::function<void()> clicked_;
};

}  // namespace

void OnClick(QWidget& widget, std::function<void()> clicked) {
  widget.installEventFilter(new ClickFilter(widget, std::move(clicked)));
}

}  // namespace ui::qt
