#include "ui/qt/qt_windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QStyleFactory>
#include <thread>

#include "gui_side.h"
#include "ui/threaded/threaded_backend.h"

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
  // The program ends its loop itself; hidden windows must not end it.
  QApplication::setQuitOnLastWindowClosed(false);
  return app;
}

}  // namespace

class QtWindows::Impl {
 public:
  std::unique_ptr<QApplication> own_app = MakeApplicationUnlessOneExists();
  qt::GuiSide gui;  // after the application, before which it must go
};

QtWindows::QtWindows() : impl_(std::make_unique<Impl>()) {}

QtWindows::~QtWindows() = default;

int QtWindows::Run(const std::function<int(Backend&)>& program) {
  threaded::ThreadedBackend backend(impl_->gui);
  QEventLoop loop;
  impl_->gui.Attach(backend, [&loop] { loop.quit(); });
  int result = 0;
  std::thread program_thread([&] {
    result = program(backend);
    backend.EndOfProgram();
  });
  loop.exec();
  program_thread.join();
  return result;
}

}  // namespace ui
