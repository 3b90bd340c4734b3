#include "app/startup.h"

#include <exception>
#include <memory>

#include "app/main_form.h"
#include "app/menu_form.h"
#include "app/texts.h"
#include "os/system.h"
#include "transport/transport.h"
#include "ui/application.h"

namespace app {
namespace {

// A later start asks for this instance from the marker's own thread.
std::unique_ptr<os::InstanceMarker> MarkThisInstance(os::System& system,
                                                     ui::Application& application) {
  return system.MarkRunningInstance(texts::kApplicationTitle, [&application] { application.RequestFront(); });
}

// Requests to end the program come from the watch's own thread and are handled
// on the program's thread.
std::unique_ptr<os::TerminationWatch> WatchTermination(os::System& system, Program& program) {
  return system.WatchTermination([&program] { program.Application.Post([&program] { EndOnRequest(program); }); });
}

}  // namespace

int StartProgram(os::System& system, ui::Backend& backend, package::FirmwarePackage& package,
                 const StartOptions& options) {
  if (system.ActivateRunningInstance(texts::kApplicationTitle)) return 0;

  // The windows go with the application, after the program's state and before the
  // transport; their destructors use neither.
  transport::Transport transport(system);
  ui::Application application(backend);
  Program program(system, application, transport, package);
  std::unique_ptr<os::InstanceMarker> marker;  // both end before the application does
  std::unique_ptr<os::TerminationWatch> watch;
  try {
    application.Initialize();
    application.SetTitle(texts::kApplicationTitle);
    marker = MarkThisInstance(system, application);
    watch = WatchTermination(system, program);
    if (options.configure_transport) options.configure_transport(transport);
    application.CreateForm(program.FlashUpdater, program);
    application.CreateForm(program.Form1, program);
    if (options.on_windows_created) options.on_windows_created(program);
    application.Run();
  } catch (const std::exception& error) {
    application.ShowException(error.what());
  }
  if (options.on_loop_ended) options.on_loop_ended(program);
  return 0;
}

}  // namespace app
