// A scenario that cannot be run as written.
#pragma once

#include <stdexcept>

namespace sim {

// Its message names the field at fault, e.g. "scenario.actions[2].do: unknown action".
class ScenarioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace sim
