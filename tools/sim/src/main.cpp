// ondrel-sim scenario.json: runs the program on the scenario and prints the
// transcript, one JSON object a line. Exit code: the program's, or 2 for a
// scenario that cannot be run.
#include <iostream>

#include "sim/scenario_runner.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: ondrel-sim scenario.json\n";
    return 2;
  }
  try {
    const sim::RunResult result = sim::RunScenarioFile(argv[1]);
    for (const std::string& line : result.Lines()) std::cout << line << '\n';
    return result.exit_code;
  } catch (const sim::ScenarioError& error) {
    std::cerr << "ondrel-sim: " << error.what() << '\n';
    return 2;
  }
}
