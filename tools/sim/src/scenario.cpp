/*
 * Turns a scenario's JSON into a checked Scenario, section by section. Each parser wraps its
 * object in a JsonReader, reads the names it knows with a bound or a name table, keeps the
 * struct's default for anything left out, and ends with RejectUnknown. Failures go through
 * JsonReader::Fail with the member's path. Times are given either in whole ticks of 1000 ms or in
 * milliseconds, never both. The emulator section goes through emu::ParseConfig, and its errors
 * become errors at that section's path.
 */
#include "scenario.h"

#include <limits>

#include "emu/config_json.h"
#include "sim/scenario_error.h"

namespace sim {
namespace {

using ui::headless::Milliseconds;
using ui::headless::ScriptedAnswer;

constexpr Milliseconds kTick = 1000;
// Ten days of virtual time: far beyond any run, small enough never to overflow.
constexpr std::uint64_t kMaxMilliseconds = 864'000'000;

// "at": ticks of 1000 ms, or "at_ms"; the same for "after" and "after_ms".
std::optional<Milliseconds> Moment(JsonReader& fields, const std::string& key) {
  // The tick bound is the millisecond bound divided by 1000, so both forms stop at ten days:
  // 864000 ticks is 864,000,000 ms.
  const auto ticks = fields.Unsigned(key, kMaxMilliseconds / kTick);
  const auto ms = fields.Unsigned(key + "_ms", kMaxMilliseconds);
  if (ticks && ms) {
    JsonReader::Fail(fields.Path(key), "give either \"" + key + "\" or \"" + key + "_ms\"");
  }
  // Example: "at": 3 gives 3000 ms, while "at_ms": 250 gives 250 ms.
  if (ticks) return static_cast<Milliseconds>(*ticks) * kTick;
  if (ms) return static_cast<Milliseconds>(*ms);
  // Neither given: ParseAction then fails, while answers fall back to a delay of 0.
  return std::nullopt;
}

constexpr Names<std::uint32_t, 3> kPlatforms{
    {{"win32s", os::kPlatformWin32s}, {"windows", os::kPlatformWindows}, {"nt", os::kPlatformNt}}};

os::VersionInfo ParseVersion(const Json& value, const std::string& path, os::VersionInfo version) {
  JsonReader fields(value, path);
  // A missing key keeps the value passed in. The bound is the uint32 maximum, so the cast never
  // truncates.
  const auto number = [&fields](const char* key, std::uint32_t unchanged) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
    return static_cast<std::uint32_t>(fields.Unsigned(key, kMax).value_or(unchanged));
  };
  version.major = number("major", version.major);
  version.minor = number("minor", version.minor);
  version.build = number("build", version.build);
  version.platform_id = fields.Choice("platform", kPlatforms).value_or(version.platform_id);
  fields.RejectUnknown();
  return version;
}

constexpr Names<LibraryPlace, 3> kLibraryPlaces{
    {{"current_directory", LibraryPlace::kCurrentDirectory},
     {"system_directory", LibraryPlace::kSystemDirectory},
     {"none", LibraryPlace::kNowhere}}};

std::string FileName(const Json& value, const std::string& path) {
  if (!value.is_string()) JsonReader::Fail(path, "expected a file name");
  return value.get<std::string>();
}

OsSetup ParseOs(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  OsSetup os;
  if (const Json* version = fields.Member("version")) {
    // Parsed over the defaults, so {"major": 5} turns 6.1.7601 NT into 5.1.7601 NT.
    os.version = ParseVersion(*version, fields.Path("version"), os.version);
  }
  os.current_directory = fields.Text("current_directory").value_or(os.current_directory);
  os.system_directory = fields.Text("system_directory").value_or(os.system_directory);
  // The list replaces the default rather than adding to it, and entries must be strings.
  os.files = fields.Each("files", FileName);
  os.aspi_library = fields.Choice("aspi_library", kLibraryPlaces).value_or(os.aspi_library);
  os.running_instance = fields.Boolean("running_instance").value_or(os.running_instance);
  os.shutdown_privilege = fields.Boolean("shutdown_privilege").value_or(os.shutdown_privilege);
  os.restart = fields.Boolean("restart").value_or(os.restart);
  os.can_inhibit_sleep = fields.Boolean("can_inhibit_sleep").value_or(os.can_inhibit_sleep);
  fields.RejectUnknown();
  return os;
}

constexpr Names<ActionKind, 9> kActions{{
    {"accept", ActionKind::kAccept},
    {"exit_agreement", ActionKind::kExitAgreement},
    {"close_agreement", ActionKind::kCloseAgreement},
    {"select_line", ActionKind::kSelectLine},
    {"click_version", ActionKind::kClickVersion},
    {"update", ActionKind::kUpdate},
    {"exit_main", ActionKind::kExitMain},
    {"close_main", ActionKind::kCloseMain},
    {"second_start", ActionKind::kSecondStart},
}};

UserAction ParseAction(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  UserAction action;
  const auto at = Moment(fields, "at");
  if (!at) JsonReader::Fail(path, "expected \"at\" (ticks) or \"at_ms\"");
  action.at = *at;
  const auto kind = fields.Choice("do", kActions);
  if (!kind) JsonReader::Fail(fields.Path("do"), "missing");
  action.kind = *kind;
  // The "do" text as written. Choice has already found the member, so at() does not throw here.
  action.name = value.at("do").get<std::string>();
  if (action.kind == ActionKind::kSelectLine) {
    // Only select_line reads a line, bounded to 0–255.
    const auto line = fields.Unsigned("line", 255);
    if (!line) JsonReader::Fail(fields.Path("line"), "missing");
    action.line = static_cast<int>(*line);
  }
  fields.RejectUnknown();
  return action;
}

// The answer and how long the user thinks before giving it.
ScriptedAnswer ParseAnswerFields(JsonReader& fields) {
  const auto answer = fields.Choice("answer", kAnswerNames);
  if (!answer) JsonReader::Fail(fields.Path("answer"), "missing");
  // With no "after" or "after_ms", the answer comes with no delay.
  return {*answer, Moment(fields, "after").value_or(0)};
}

// "yes", or {"answer": "yes", "after": 3}.
ScriptedAnswer ParseAnswer(const Json& value, const std::string& path) {
  // The bare string form always answers at once. Only the object form can carry a delay.
  if (value.is_string()) return {JsonReader::ChoiceOf(value, path, kAnswerNames), 0};
  JsonReader fields(value, path);
  const ScriptedAnswer answer = ParseAnswerFields(fields);
  fields.RejectUnknown();
  return answer;
}

AnswerRule ParseAnswerRule(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  const auto text = fields.Text("text_contains");
  if (!text) JsonReader::Fail(fields.Path("text_contains"), "missing");
  const AnswerRule rule{*text, ParseAnswerFields(fields)};
  fields.RejectUnknown();
  return rule;
}

emu::Config ParseEmulator(const Json& value, const std::string& path) {
  try {
    // The section is written back to text and parsed by the emulator's own parser, so its rules
    // apply. Its message is kept, with the scenario path added.
    return emu::ParseConfig(value.dump());
  } catch (const emu::ConfigError& error) {
    JsonReader::Fail(path, error.what());
  }
}

}  // namespace

// Not only syntax errors: a number too large for any type is one of the parser's
// other exceptions.
Json ScenarioJson(std::string_view text) {
  try {
    return Json::parse(text);
  } catch (const Json::exception& error) {
    throw ScenarioError(std::string("not valid JSON: ") + error.what());
  }
}

Scenario ParseScenario(const Json& value) {
  JsonReader fields(value, "scenario");
  Scenario scenario;
  fields.Text("description");  // for the reader of the file only
  if (const Json* os = fields.Member("os")) scenario.os = ParseOs(*os, fields.Path("os"));
  if (const Json* emulator = fields.Member("emulator")) {
    scenario.emulator = ParseEmulator(*emulator, fields.Path("emulator"));
  }
  if (const Json* package = fields.Member("package")) {
    scenario.package = ParsePackage(*package, fields.Path("package"));
  }
  // Bounded to ten minutes. Without it the 2000 ms default stays.
  if (const auto bound = fields.Unsigned("request_bound_ms", 600'000)) {
    scenario.request_bound = std::chrono::milliseconds(*bound);
  }
  // Each keeps the arrays' order, which matters for the queued answers and the rules.
  scenario.actions = fields.Each("actions", ParseAction);
  scenario.answers = fields.Each("answers", ParseAnswer);
  scenario.answer_when = fields.Each("answer_when", ParseAnswerRule);
  fields.RejectUnknown();
  return scenario;
}

}  // namespace sim
