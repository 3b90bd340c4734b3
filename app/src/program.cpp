#include "app/program.h"

#include "transport/discovery.h"
#include "ui/application.h"

namespace app {

void EndProgram(Program& program) {
  program.Application.Terminate();
  // ReleaseAspi clears AspiModule, so a later EndProgram releases nothing again.
  if (program.Transport.AspiModule != nullptr) transport::ReleaseAspi(program.Transport);
}

}  // namespace app
