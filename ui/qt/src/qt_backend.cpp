#include "ui/qt/qt_backend.h"

#include <QApplication>
#include <QStyleFactory>
#include <optional>

#include "message_box.h"
#include "text.h"
#include "timer_table.h"
#include "ui/activation_order.h"
#include "ui/application.h"
#include "ui/form.h"
#include "widget_table.h"

namespace ui {
namespace {

// The program reads no command line, so Qt is given none either.
int g_argc = 1;
char g_program_name[] = "zeb-ondrel";
char* g_argv[] = {g_program_name, nullptr};

std::unique_ptr<QApplication> MakeApplicationUnlessOneExists() {
  if (QCoreApplication::instance() != nullptr) return nullptr;
  auto app = std::make_unique<QApplication>(g_argc, g_argv);
  // One look everywhere, so that the designed sizes fit the same way.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return app;
}

}  // namespace

class QtBackend::Impl {
 public:
  Impl()
      : own_app_(MakeApplicationUnlessOneExists()),
        widgets_([this](Form& form) { activation_.Activated(form); }) {
    // The program ends its loop itself; hidden windows must not end it.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(qApp, &QApplication::focusChanged, &context_,
                     [this](QWidget*, QWidget* now) { FocusMoved(now); });
  }

  // The user moved the focus: the control becomes its form's active control.
  void FocusMoved(QWidget* now) {
    if (Control* control = widgets_.ControlOf(now)) control->OwnerForm().SetActiveControl(control);
  }

  void ControlChanged(Control& control, Property property) {
    widgets_.Changed(control, property);
    // Only forms report Shown.
    if (property == Property::Shown) activation_.ShownChanged(static_cast<Form&>(control));
  }

  void ControlDestroyed(Control& control) {
    activation_.Left(control);
    widgets_.Destroyed(control);
  }

  // The window of the form the user met last, if it is up.
  QWidget* FrontWindow() const {
    const Form* form = activation_.Front();
    return form == nullptr ? nullptr : widgets_.Find(*form);
  }

  std::unique_ptr<QApplication> own_app_;
  QObject context_;  // receives posted work and focus changes on the program's thread
  ActivationOrder activation_;
  qt::WidgetTable widgets_;
  qt::TimerTable timers_;
};

QtBackend::QtBackend() : impl_(std::make_unique<Impl>()) {}

QtBackend::~QtBackend() = default;

void QtBackend::ProcessMessages(Application& /*app*/) {
  QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
}

void QtBackend::ControlChanged(Control& control, Property property) {
  impl_->ControlChanged(control, property);
}

void QtBackend::ControlDestroyed(Control& control) { impl_->ControlDestroyed(control); }

void QtBackend::TimerChanged(Timer& timer) { impl_->timers_.Changed(timer); }

void QtBackend::TimerDestroyed(Timer& timer) { impl_->timers_.Destroyed(timer); }

MessageAnswer QtBackend::ShowMessageBox(Application& app, const MessageBoxRequest& request) {
  const QString title = qt::ToQt(request.title.value_or(app.Title()));
  return qt::ShowQtMessageBox(request, title, impl_->FrontWindow());
}

void QtBackend::Post(std::function<void()> work) {
  QMetaObject::invokeMethod(&impl_->context_, std::move(work), Qt::QueuedConnection);
}

void QtBackend::BringToFront(Application& /*app*/) {
  QWidget* form_window = impl_->FrontWindow();
  if (form_window != nullptr && form_window->isMinimized()) form_window->showNormal();
  QWidget* target = QApplication::activeModalWidget();
  if (target == nullptr) target = form_window;
  if (target == nullptr) return;
  target->raise();
  target->activateWindow();
}

}  // namespace ui
