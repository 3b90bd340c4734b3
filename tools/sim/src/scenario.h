// A scenario file, read and checked: the machine, the drives, the package and
// what the user does.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "emu/config.h"
#include "json_reader.h"
#include "os/system.h"
#include "ui/headless/records.h"

namespace sim {

// Where the emulated ASPI manager lies as a library file.
enum class LibraryPlace : std::uint8_t { kCurrentDirectory, kSystemDirectory, kNowhere };

struct OsSetup {
  os::VersionInfo version{.major = 6, .minor = 1, .build = 7601, .platform_id = os::kPlatformNt};
  std::string current_directory = "/home/user/ondrel";
  std::string system_directory = "/usr/lib/zeb-ondrel";
  // Files that exist: a bare name lies in the current directory.
  std::vector<std::string> files;
  LibraryPlace aspi_library = LibraryPlace::kCurrentDirectory;
  bool running_instance = false;
  bool shutdown_privilege = true;
  bool restart = true;
  bool can_inhibit_sleep = true;
};

// Bytes laid over one part of a copy of the embedded package.
enum class PackageArea : std::uint8_t { kRecord, kRawImage, kContainerImage };
struct PackagePatch {
  PackageArea area = PackageArea::kRecord;
  std::size_t offset = 0;
  std::vector<std::uint8_t> bytes;
};

enum class ActionKind : std::uint8_t {
  kAccept,          // the agreement's Accept button
  kExitAgreement,   // the agreement's Exit button
  kCloseAgreement,  // the agreement's close box
  kSelectLine,      // a line of the drive list
  kClickVersion,    // the version field
  kUpdate,          // the Update button
  kExitMain,        // the main window's Exit button
  kCloseMain,       // the main window's close box
  kSecondStart,     // the program is started again while this one runs
};

struct UserAction {
  ui::headless::Milliseconds at = 0;
  ActionKind kind = ActionKind::kAccept;
  std::string name;  // as written in the scenario
  int line = 0;      // kSelectLine
};

// An answer for the boxes whose text contains the given part.
struct AnswerRule {
  std::string text_contains;
  ui::headless::ScriptedAnswer answer;
};

struct Scenario {
  OsSetup os;
  emu::Config emulator = emu::Config::Default();
  std::vector<PackagePatch> package;
  // Short, so that a request that never completes ends a run quickly.
  std::chrono::milliseconds request_bound{2000};
  std::vector<UserAction> actions;
  std::vector<ui::headless::ScriptedAnswer> answers;  // in order
  std::vector<AnswerRule> answer_when;                // asked first
};

// The JSON of a scenario file's text; throws ScenarioError for text that is no JSON.
Json ScenarioJson(std::string_view text);

// Throws ScenarioError naming the field at fault.
Scenario ParseScenario(const Json& scenario);

// The package section as patches; also throws ScenarioError.
std::vector<PackagePatch> ParsePackage(const Json& package, const std::string& path);

}  // namespace sim
