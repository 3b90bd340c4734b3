// The scenario's user: each action at its moment of virtual time.
#pragma once

#include <vector>

#include "app/program.h"
#include "os/fake_system.h"
#include "scenario.h"
#include "transcript.h"
#include "ui/headless/headless_backend.h"

namespace sim {

// The windows must exist; actions after the end of the event loop never happen.
void ScheduleActions(ui::headless::HeadlessBackend& backend, app::Program& program,
                     os::FakeSystem& system, const std::vector<UserAction>& actions,
                     Transcript& transcript);

}  // namespace sim
