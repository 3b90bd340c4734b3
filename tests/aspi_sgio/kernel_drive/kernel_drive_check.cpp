// kernel-drive-check SCENARIO TRANSCRIPT DRIVE_REPORT: compares a run of the
// scenario through the kernel drive (the guest program's transcript and the
// drive's report) with the run ondrel-sim makes of it on the emulated manager:
//   - the transcripts agree, apart from the lines only ondrel-sim writes (the
//     commands and flashes the emulated manager records);
//   - the drive received the commands the emulated manager received, in order:
//     bytes, direction, length, data and the sense it answered;
//   - the drive's flash is the emulated drive's, and after an update the
//     package's programmed range over the erased flash.
// Prints what differs and exits with 1, or says what agreed and exits with 0.
#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "emu/config_json.h"
#include "emu/hex_bytes.h"
#include "package/firmware_package.h"
#include "sim/scenario_package.h"
#include "sim/scenario_runner.h"
#include "sim/sha256.h"

namespace {

using Json = nlohmann::ordered_json;

std::vector<Json> ReadLines(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error(path + ": cannot be read");
  std::vector<Json> lines;
  for (std::string line; std::getline(file, line);) {
    if (!line.empty()) lines.push_back(Json::parse(line));
  }
  return lines;
}

std::vector<Json> Where(const std::vector<Json>& lines, bool (*keep)(const Json&)) {
  std::vector<Json> kept;
  std::copy_if(lines.begin(), lines.end(), std::back_inserter(kept), keep);
  return kept;
}

bool IsCommand(const Json& line) { return line["event"] == "command"; }

// The guest's transcript has neither: its manager keeps no record of commands.
bool IsProgramLine(const Json& line) { return line["event"] != "command" && line["event"] != "flash"; }

// The lines after the drive's mark: the program's commands, not the kernel's.
std::vector<Json> ProgramCommands(const std::vector<Json>& report) {
  const auto mark = std::find_if(report.begin(), report.end(), [](const Json& l) { return l["event"] == "mark"; });
  if (mark == report.end()) throw std::runtime_error("the drive's report has no mark");
  return Where({mark + 1, report.end()}, IsCommand);
}

class Findings {
 public:
  void Fail(const std::string& what) { failures_.push_back(what); }
  void Pass(const std::string& what) { passes_.push_back(what); }

  int Print() const {
    for (const std::string& what : failures_) std::cout << "FAIL " << what << '\n';
    for (const std::string& what : passes_) std::cout << "ok   " << what << '\n';
    return failures_.empty() ? 0 : 1;
  }

 private:
  std::vector<std::string> failures_;
  std::vector<std::string> passes_;
};

// ondrel-sim lets a drive's delay pass on the run's virtual clock, which the guest's
// real drive spends in real time: its program lines, taken back by the delays
// before them, are what the guest's clock shows.
std::vector<Json> ProgramLinesOnTheGuestClock(const std::vector<Json>& events) {
  std::vector<Json> lines;
  long long delays = 0;
  for (const Json& line : events) {
    if (IsCommand(line) && line.contains("completed_at")) {
      delays += line["completed_at"].get<long long>() - line["t"].get<long long>();
    }
    if (!IsProgramLine(line)) continue;
    lines.push_back(line);
    lines.back()["t"] = line["t"].get<long long>() - delays;
  }
  return lines;
}

void CompareTranscripts(const sim::RunResult& expected, const std::vector<Json>& guest, Findings& findings) {
  const std::vector<Json> wanted = ProgramLinesOnTheGuestClock(expected.events);
  const std::size_t common = std::min(wanted.size(), guest.size());
  for (std::size_t i = 0; i < common; ++i) {
    if (wanted[i] != guest[i]) {
      return findings.Fail("transcript line " + std::to_string(i + 1) + ": ondrel-sim\n  " + wanted[i].dump() +
                           "\nthrough the kernel\n  " + guest[i].dump());
    }
  }
  if (wanted.size() != guest.size()) {
    return findings.Fail("transcript: ondrel-sim wrote " + std::to_string(wanted.size()) + " lines, the guest " +
                         std::to_string(guest.size()));
  }
  findings.Pass("transcript: " + std::to_string(guest.size()) + " lines as ondrel-sim's");
}

std::vector<std::uint8_t> Bytes(const Json& hex) { return emu::ParseHexBytes(hex.get<std::string>()).value(); }

// The kernel passes on only the first bytes of a command descriptor block (as many
// as its operation code's group has); what the program sent beyond them must be 0,
// or the drive acted on other bytes than the program sent.
std::optional<std::string> CdbDifference(const Json& sent, const Json& received) {
  const std::vector<std::uint8_t> program = Bytes(sent);
  const std::vector<std::uint8_t> drive = Bytes(received);
  if (drive.size() > program.size() || !std::equal(drive.begin(), drive.end(), program.begin())) {
    return "command bytes " + received.get<std::string>() + " instead of " + sent.get<std::string>();
  }
  if (std::any_of(program.begin() + static_cast<std::ptrdiff_t>(drive.size()), program.end(),
                  [](std::uint8_t byte) { return byte != 0; })) {
    return "the kernel passes on " + std::to_string(drive.size()) + " bytes of " + sent.get<std::string>() +
           ": the drive never saw the rest";
  }
  return std::nullopt;
}

std::optional<std::string> CommandDifference(const Json& sent, const Json& received) {
  if (sent["name"] != received["name"]) return received["name"].get<std::string>() + " in its place";
  if (auto cdb = CdbDifference(sent["cdb"], received["cdb"])) return cdb;
  for (const char* member : {"direction", "length", "data_sha256", "sense"}) {
    if (sent.value(member, Json()) != received.value(member, Json())) {
      return std::string(member) + " " + received.value(member, Json()).dump() + " instead of " +
             sent.value(member, Json()).dump();
    }
  }
  return std::nullopt;
}

std::string Counts(const std::vector<Json>& commands) {
  std::map<std::string, int> counts;
  for (const Json& command : commands) ++counts[command["name"].get<std::string>()];
  std::string text;
  for (const auto& [name, count] : counts) text += " " + name + " " + std::to_string(count);
  return text;
}

std::optional<std::string> FirstDifference(const std::vector<Json>& sent, const std::vector<Json>& received) {
  for (std::size_t i = 0; i < std::min(sent.size(), received.size()); ++i) {
    if (const auto difference = CommandDifference(sent[i], received[i])) {
      return "command " + std::to_string(i + 1) + ", " + sent[i]["name"].get<std::string>() + ": " + *difference;
    }
  }
  if (sent.size() != received.size()) return "the commands end at another place";
  return std::nullopt;
}

void CompareCommands(const sim::RunResult& expected, const std::vector<Json>& report, Findings& findings) {
  const std::vector<Json> sent = Where(expected.events, IsCommand);
  const std::vector<Json> received = ProgramCommands(report);
  if (const auto difference = FirstDifference(sent, received)) {
    return findings.Fail(*difference + "\n  the emulated drive received" + Counts(sent) +
                         "\n  the kernel drive received  " + Counts(received));
  }
  findings.Pass("commands: the kernel drive received the emulated drive's" + Counts(received));
}

// The flash of a drive that programmed the package's range: the erased flash with
// the image's bytes at the range's addresses.
std::string ProgrammedFlash(const nlohmann::json& scenario, const Json& identification) {
  const emu::Config config = emu::ParseConfig(scenario.value("emulator", nlohmann::json::object()).dump());
  const emu::ZebConfig& drive = *config.adapters.at(0).devices.at(0).zeb;
  const sim::ScenarioPackage scenario_package(scenario);
  const package::FirmwarePackage& package = scenario_package.Package();
  const std::span<const std::uint8_t> image =
      identification["PackageMode"] == 2 ? std::span<const std::uint8_t>(package.ContainerImage())
                                         : std::span<const std::uint8_t>(package.RawImage());
  const std::uint32_t start = identification["FlashStart"];
  const std::uint32_t end = identification["FlashEnd"];
  std::vector<std::uint8_t> flash(drive.flash_size, drive.flash_fill);
  std::copy(image.begin() + start, image.begin() + end, flash.begin() + start);
  return sim::Sha256Hex(flash);
}

void CompareFlash(const nlohmann::json& scenario, const sim::RunResult& expected, const std::vector<Json>& report,
                  Findings& findings) {
  if (report.empty() || report.back()["event"] != "flash") {
    return findings.Fail("the drive's report ends without its flash");
  }
  const Json& kernel = report.back();
  const Json emulated = expected.Of("flash").at(0);
  if (kernel["sha256"] != emulated["sha256"]) {
    return findings.Fail("flash " + kernel["sha256"].get<std::string>() + " instead of the emulated drive's " +
                         emulated["sha256"].get<std::string>());
  }
  if (!emulated["changed"]) return findings.Pass("flash: unchanged, as the emulated drive's");
  if (kernel["sha256"] != ProgrammedFlash(scenario, expected.Of("identification").back())) {
    return findings.Fail("flash: not the package's programmed range");
  }
  findings.Pass("flash: the package's programmed range, as the emulated drive's");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: kernel-drive-check SCENARIO TRANSCRIPT DRIVE_REPORT\n";
    return 2;
  }
  try {
    std::ifstream file(argv[1]);
    const nlohmann::json scenario = nlohmann::json::parse(file);
    const sim::RunResult expected = sim::RunScenarioFile(argv[1]);
    const std::vector<Json> report = ReadLines(argv[3]);
    Findings findings;
    CompareTranscripts(expected, ReadLines(argv[2]), findings);
    CompareCommands(expected, report, findings);
    CompareFlash(scenario, expected, report, findings);
    return findings.Print();
  } catch (const std::exception& error) {
    std::cout << "FAIL " << error.what() << '\n';
    return 1;
  }
}
