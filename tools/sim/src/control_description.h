// What the transcript shows of a window or a control, known by its name.
#pragma once

#include <optional>

#include "sim/scenario_runner.h"

namespace ui {
class Control;
}

namespace sim {

// {"event": "window", ...} for a window, {"event": "control", ...} for a
// control the user works with; none for labels, the notice and unnamed controls.
std::optional<Event> DescribeControl(const ui::Control& control);

}  // namespace sim
