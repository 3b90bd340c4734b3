/*
 * Runs one parsed scenario against the program on a headless backend and collects what happens as
 * transcript events. Run wires together the backend, the scripted message answers, the optional
 * virtual drive clock, the command tap, the fake system and the patched package, then hands
 * control to app::StartProgram. Hooks in StartOptions set up the transport, schedule the user's
 * actions once the windows exist, and flush the transcript when the loop ends. After the program
 * returns, Run appends the flashes, the run summary and the exit code in that order. RunFile reads
 * and parses a file and prefixes any ScenarioError with its path.
 */
#include <chrono>
#include <fstream>
#include <optional>
#include <sstream>

#include "app/program.h"
#include "app/startup.h"
#include "command_tap.h"
#include "identification_line.h"
#include "package/firmware_package.h"
#include "run_summary.h"
#include "runner.h"
#include "sim/manager.h"
#include "sim/scenario_package.h"
#include "sim/scenario_runner.h"
#include "system_setup.h"
#include "transcript.h"
#include "transcript_observer.h"
#include "transport/transport.h"
#include "ui/application.h"
#include "ui/headless/headless_backend.h"
#include "user_actions.h"
#include "virtual_drive_time.h"

namespace sim {
namespace {

void ScriptAnswers(const Scenario& scenario, ui::headless::MessageScript& script) {
  for (const ui::headless::ScriptedAnswer& answer : scenario.answers) script.Queue(answer);
  script.SetResponder([&scenario](const ui::MessageBoxRequest& request)
                          -> std::optional<ui::headless::ScriptedAnswer> {
    // Rules are tried in scenario order, and the first whose text occurs anywhere in the box's
    // text wins. The lambda holds the scenario by reference, which lives through the whole of Run.
    for (const AnswerRule& rule : scenario.answer_when) {
      if (request.text.find(rule.text_contains) != std::string::npos) return rule.answer;
    }
    return std::nullopt;
  });
}

}  // namespace

RunResult Run(const Scenario& scenario, Manager& manager) {
  ui::headless::HeadlessBackend backend;
  // Events are stamped with the backend's virtual time, not the wall clock.
  Transcript transcript([&backend] { return backend.Now(); });
  TranscriptObserver observer(transcript);
  backend.SetObserver(&observer);
  ScriptAnswers(scenario, backend.Messages());
  // Nothing can happen any more: the program waits for a user who has nothing left to do.
  backend.SetStalledHandler([&transcript](ui::Application& application) {
    transcript.Add("stalled");
    application.Terminate();
  });

  // A manager whose drives keep time on the run's clock has its delays, and the
  // transport's wait for them, pass on the virtual clock.
  std::optional<VirtualDriveTime> drive_time;
  // A null result means the manager's drives keep no time, so drive_time stays empty and the
  // transport is left as it is.
  if (emu::ClockedCompletions* completions = manager.KeepTimeWith([&backend] {
        return std::chrono::milliseconds(backend.Now());
      })) {
    drive_time.emplace(backend, *completions);
  }
  const CommandTap tap(manager, transcript);
  os::FakeSystem system;
  SetUpSystem(scenario.os, tap, system);
  ScenarioPackage package(scenario.package);
  // Built after SetUpSystem and before StartProgram, so its picture of the files is the scenario's
  // starting set.
  const RunSummary summary(system);

  app::StartOptions options;
  options.configure_transport = [&scenario, &drive_time](transport::Transport& transport) {
    transport.SetRequestBound(scenario.request_bound);
    if (drive_time) drive_time->WaitOnVirtualClock(transport);
  };
  // The actions are scheduled only here, once the program and its windows exist to receive them.
  options.on_windows_created = [&](app::Program& program) {
    WatchIdentification(transcript, program);
    transcript.Flush();
    ScheduleActions(backend, program, system, scenario.actions, transcript);
  };
  options.on_loop_ended = [&transcript](app::Program& /*program*/) {
    transcript.Flush();
    transcript.StopWatching();  // the program's state ends with StartProgram
  };

  RunResult result;
  // Any std::exception from the program becomes an "error" event with exit code 1. The flashes,
  // the summary and the exit line are still added after it.
  try {
    result.exit_code = app::StartProgram(system, backend, package.Package(), options);
  } catch (const std::exception& error) {
    transcript.Add("error", {{"error", error.what()}});
    result.exit_code = 1;
  }
  // Detached before the closing events, so the backend no longer reports into the transcript.
  backend.SetObserver(nullptr);
  for (const Event& flash : manager.Flashes()) transcript.Add("flash", flash);
  summary.AddTo(transcript);
  transcript.Add("exit", {{"code", result.exit_code}});
  result.events = transcript.TakeEvents();
  return result;
}

RunResult RunFile(const std::string& path, const std::function<RunResult(const nlohmann::json&)>& run) {
  // The whole file is read as bytes. Only ScenarioError is rewrapped with the path, so other
  // exceptions pass through unchanged.
  std::ifstream file(path, std::ios::binary);
  if (!file) throw ScenarioError(path + ": cannot be read");
  std::ostringstream text;
  text << file.rdbuf();
  try {
    return run(ScenarioJson(text.str()));
  } catch (const ScenarioError& error) {
    throw ScenarioError(path + ": " + error.what());
  }
}

RunResult RunScenario(const nlohmann::json& scenario, Manager& manager) {
  return Run(ParseScenario(scenario), manager);
}

RunResult RunScenarioFile(const std::string& path, Manager& manager) {
  return RunFile(path, [&manager](const nlohmann::json& scenario) { return RunScenario(scenario, manager); });
}

std::vector<Event> RunResult::Of(std::string_view event) const {
  std::vector<Event> found;
  for (const Event& line : events) {
    if (line.value("event", "") == event) found.push_back(line);
  }
  return found;
}

std::vector<std::string> RunResult::Lines() const {
  std::vector<std::string> lines;
  lines.reserve(events.size());
  // Drive text need not be UTF-8: bytes that are not are written replaced.
  for (const Event& line : events) {
    // An indent of −1 writes each event on one line. The replace handler writes U+FFFD for invalid
    // UTF-8 instead of throwing.
    lines.push_back(line.dump(-1, ' ', false, Event::error_handler_t::replace));
  }
  return lines;
}

}  // namespace sim
