// ondrel-guest-update SCENARIO: runs ZEB Ondrel from an ondrel-sim scenario on the
// machine's own drives. It is the program's logic (start-up, identification,
// update, completion) on the headless backend and the fake system, answering the
// message boxes from the scenario as ondrel-sim does, but the program loads the
// SG_IO manager, linked in: every command goes through the kernel. Prints the
// transcript, one JSON object a line; the exit code is ondrel-sim's.
#include <iostream>

#include "aspi/abi.h"
#include "sim/manager.h"
#include "sim/scenario_runner.h"

namespace {

// The SG_IO manager completes each request before it returns; the drive keeps
// the record of the commands.
class SgioManager final : public sim::Manager {
 public:
  aspi::GetSupportInfoFn GetSupportInfo() override { return &GetASPI32SupportInfo; }
  aspi::SendCommandFn SendCommand() override { return &SendASPI32Command; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ondrel-guest-update scenario.json\n";
    return 2;
  }
  try {
    SgioManager manager;
    const sim::RunResult result = sim::RunScenarioFile(argv[1], manager);
    for (const std::string& line : result.Lines()) std::cout << line << '\n';
    return result.exit_code;
  } catch (const sim::ScenarioError& error) {
    std::cerr << "ondrel-guest-update: " << error.what() << '\n';
    return 2;
  }
}
