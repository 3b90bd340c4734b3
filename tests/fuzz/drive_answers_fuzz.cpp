// Start-up, identification and an update against a ZEB drive whose every answer
// comes from the fuzzer's input: its INQUIRY text, model letter, flash size, vendor
// header and block, and which of its commands fail and how. Whatever it answers,
// the run ends through one of the program's endings, no chunk lies outside its
// image, and "Flash ok!" never follows a chunk or a programming step the drive
// rejected. Empty input is the default drive's whole update; every choice below
// takes the default on zero.
//
// The INQUIRY text comes from the drive model, which reports the new revision only
// once it has programmed its flash: a drive that claims the new revision without
// having programmed reports success for a command it did not carry out, which is
// beyond what the program can know. For the same reason no fault turns a failed
// command into a success.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

#include "app/texts.h"
#include "emu/config.h"
#include "emulated_manager.h"
#include "package/firmware_package.h"
#include "sim/scenario_runner.h"
#include "sim/sha256.h"

namespace {

using Json = nlohmann::json;
using sim::Event;
namespace texts = app::texts;

constexpr std::uint32_t kLargestFlash = 0x400000;  // room for the raw image, fast enough to hash each run

[[noreturn]] void Fail(const std::string& what, const sim::RunResult& run) {
  std::fprintf(stderr, "drive answers: %s\n", what.c_str());
  for (const std::string& line : run.Lines()) std::fprintf(stderr, "  %s\n", line.c_str());
  std::abort();
}

void Require(bool holds, const std::string& what, const sim::RunResult& run) {
  if (!holds) Fail(what, run);
}

// --- The drive, from the input --------------------------------------------------

constexpr std::string_view kFamilyLetters = "BDEMLNSVFWCUAG";

std::uint8_t ModelLetter(FuzzedDataProvider& input) {
  const auto choice = input.ConsumeIntegral<std::uint8_t>();
  if (choice < 0xE0) return static_cast<std::uint8_t>(kFamilyLetters[choice % kFamilyLetters.size()]);
  return input.ConsumeIntegral<std::uint8_t>();  // any byte: lower case, no letter at all
}

// The package for the drive's family: its letter, '3', and a number (61 on zero).
std::string PackageVersion(std::uint8_t model_letter, FuzzedDataProvider& input) {
  const bool letter = model_letter >= 'A' && model_letter <= 'Z';
  const int number = (61 + input.ConsumeIntegralInRange(0, 99)) % 100;
  const std::string digits = std::to_string(number / 10) + std::to_string(number % 10);
  return std::string(1, letter ? static_cast<char>(model_letter) : 'B') + "3" + digits;
}

// The drive's revision: the package's family and a number near the package's, or any bytes.
std::string Revision(const std::string& package_version, FuzzedDataProvider& input) {
  if (input.ConsumeBool()) return input.ConsumeBytesAsString(4);
  std::string revision = package_version;
  revision[3] = static_cast<char>(revision[3] - 1 + input.ConsumeIntegralInRange(0, 2) % 3);
  return revision;
}

std::uint32_t FlashSize(FuzzedDataProvider& input) {
  constexpr std::array<std::uint32_t, 7> kSizes = {0x200000, 0x10000, 0x20000, 0x40000,
                                                   0x80000,  0x100000, kLargestFlash};
  const auto choice = input.ConsumeIntegralInRange<std::size_t>(0, kSizes.size());
  return choice < kSizes.size() ? kSizes[choice] : input.ConsumeIntegralInRange<std::uint32_t>(0, kLargestFlash);
}

std::vector<std::uint8_t> SomeBytes(FuzzedDataProvider& input, std::size_t most) {
  return input.ConsumeBytes<std::uint8_t>(input.ConsumeIntegralInRange<std::size_t>(0, most));
}

emu::Sense SomeSense(FuzzedDataProvider& input) {
  return {input.ConsumeIntegral<std::uint8_t>(), input.ConsumeIntegral<std::uint8_t>(),
          input.ConsumeIntegral<std::uint8_t>()};
}

// Block 7 as the default drive has it (setting 'Y', the package's device ID), with
// the setting, the ID pairs or the whole block from the input.
std::vector<std::uint8_t> Block7(FuzzedDataProvider& input) {
  std::vector<std::uint8_t> block = emu::ZebConfig::Default().vendor_blocks.at(7);
  if (input.ConsumeBool()) block[7] = input.ConsumeIntegral<std::uint8_t>();
  if (input.ConsumeBool()) {
    const std::vector<std::uint8_t> pairs = input.ConsumeBytes<std::uint8_t>(6);
    std::ranges::copy(pairs, block.begin() + 122);
  }
  if (input.ConsumeBool()) block = SomeBytes(input, 300);
  return block;
}

constexpr std::array kFaultKinds = {
    emu::CommandKind::kInquiry,          emu::CommandKind::kTestUnitReady,    emu::CommandKind::kStartStop,
    emu::CommandKind::kPreventRemoval,   emu::CommandKind::kReadModelInfo,    emu::CommandKind::kReadFlashSize,
    emu::CommandKind::kReadVendorHeader, emu::CommandKind::kReadVendorBlock,  emu::CommandKind::kWriteVendorBlock,
    emu::CommandKind::kWriteFlashBlock,  emu::CommandKind::kProgramFlash,     emu::CommandKind::kEndFlash,
    emu::CommandKind::kAny,
};

// The vendor-unique reads may answer any bytes; INQUIRY's come from the drive model.
bool MayAnswerOtherData(emu::CommandKind kind) {
  return emu::IsReadCommand(kind) && kind != emu::CommandKind::kInquiry;
}

emu::Fault SomeFault(FuzzedDataProvider& input) {
  const emu::CommandKind kind = kFaultKinds[input.ConsumeIntegralInRange<std::size_t>(0, kFaultKinds.size() - 1)];
  const auto n = input.ConsumeIntegralInRange<std::uint64_t>(1, 40);
  const int trigger = input.ConsumeIntegralInRange(0, 2);
  const emu::Fault fault = trigger == 0 ? emu::Fault::Nth(kind, n)
                           : trigger == 1 ? emu::Fault::From(kind, n)
                                          : emu::Fault::Next(kind, n);
  switch (input.ConsumeIntegralInRange(0, 5)) {
    case 0:
      return fault.FailWith(SomeSense(input));
    case 1:
      return fault.RefuseWith(input.ConsumeIntegralInRange<std::uint8_t>(1, 0xFF));
    case 2:
      return fault.FailInTransport(input.ConsumeIntegralInRange<std::uint8_t>(1, 0xFF));
    case 3:
      return fault.NeverComplete();
    case 4:
      return fault.CompleteAfter(std::chrono::milliseconds(input.ConsumeIntegralInRange(0, 3000)));
    default:
      return MayAnswerOtherData(kind) ? fault.AnswerWith(SomeBytes(input, 100)) : fault.FailWith(SomeSense(input));
  }
}

emu::DeviceConfig Drive(std::uint8_t model_letter, const std::string& package_version, FuzzedDataProvider& input) {
  emu::DeviceConfig drive = emu::DeviceConfig::Zeb(0);
  emu::ZebConfig& zeb = *drive.zeb;
  zeb.model_letter = model_letter;
  drive.revision = Revision(package_version, input);
  zeb.new_revision = package_version;
  if (input.ConsumeBool()) zeb.new_revision = input.ConsumeBool() ? std::nullopt : std::optional(input.ConsumeBytesAsString(4));
  if (input.ConsumeBool()) drive.vendor = input.ConsumeBytesAsString(8);
  if (input.ConsumeBool()) drive.product = input.ConsumeBytesAsString(16);
  zeb.flash_size = FlashSize(input);
  if (input.ConsumeBool()) zeb.raw_id_base = input.ConsumeIntegralInRange<std::uint32_t>(0, 0xFFFFFF);
  if (input.ConsumeBool()) zeb.vendor_block_length = input.ConsumeIntegral<std::uint16_t>();
  zeb.vendor_header = SomeBytes(input, emu::kVendorHeaderLength);
  zeb.model_info = SomeBytes(input, emu::kModelInfoLength);
  zeb.vendor_blocks[7] = Block7(input);
  drive.medium_present = input.ConsumeBool();
  drive.no_medium_is_good = input.ConsumeBool();
  drive.becoming_ready_commands = input.ConsumeIntegralInRange(0, 3);
  zeb.unit_attention_commands = 2 + input.ConsumeIntegralInRange(0, 60) % 61;
  if (input.ConsumeBool()) zeb.unit_attention_sense = SomeSense(input);
  const int faults = input.ConsumeIntegralInRange(0, 6);
  for (int i = 0; i < faults; ++i) drive.faults.push_back(SomeFault(input));
  return drive;
}

// The package's version, the user's answers, and what the user does: Accept and
// Update; when the update could not start, Exit, or the close box where Exit is
// not shown (no ZEB drive found).
Json Scenario(const std::string& package_version, FuzzedDataProvider& input) {
  const auto answer = [&input] { return input.ConsumeBool() ? "no" : "yes"; };
  Json scenario = {{"package", {{"version_text", package_version}}},
                   {"actions", Json::array({{{"at", 1}, {"do", "accept"}},
                                            {{"at", 2}, {"do", "update"}},
                                            {{"at", 3}, {"do", "exit_main"}},
                                            {{"at", 4}, {"do", "close_main"}}})},
                   {"answer_when", Json::array({{{"text_contains", texts::kOlderFirmware}, {"answer", answer()}},
                                                {{"text_contains", texts::kSameFirmware}, {"answer", answer()}},
                                                {{"text_contains", texts::kFlashOk}, {"answer", answer()}}})}};
  if (input.ConsumeBool()) scenario["package"]["record"]["IdOverride"] = 1;
  return scenario;
}

// --- What every run must show ------------------------------------------------

bool IsOneOf(const Event& text, std::initializer_list<const char*> texts) {
  return std::ranges::any_of(texts, [&text](const char* one) { return text == one; });
}

// The update started when a click on Update disabled the button.
bool UpdateStarted(const sim::RunResult& run) {
  bool clicked = false;
  for (const Event& line : run.events) {
    if (line["event"] == "action" && line["do"] == "update") clicked = true;
    if (clicked && line["event"] == "control" && line["control"] == "bbFlash" && line["enabled"] == false) return true;
  }
  return false;
}

void RequireAnEnding(const sim::RunResult& run) {
  Require(run.Of("stalled").empty(), "the program waited for ever", run);
  Require(run.Of("error").empty(), "the run broke down", run);
  Require(run.exit_code == 0, "the program's exit code is not 0", run);
  if (!UpdateStarted(run)) return;
  const std::vector<Event> boxes = run.Of("message_box");
  Require(!boxes.empty() && IsOneOf(boxes.back()["text"],
                                    {texts::kModelMismatch, texts::kOlderFirmware, texts::kSameFirmware,
                                     texts::kError911, texts::kError241, texts::kFlashFail, texts::kError972,
                                     texts::kFlashMayError, texts::kFlashOk}),
          "the update ended without one of its endings", run);
}

std::uint32_t CdbNumber(const Event& command, std::size_t first, std::size_t count) {
  const std::string hex = command["cdb"];  // "F3 0F 82 00 ...": three characters a byte
  std::uint32_t number = 0;
  for (std::size_t i = first; i < first + count; ++i) number = number << 8 | std::stoul(hex.substr(3 * i, 2), nullptr, 16);
  return number;
}

// Every chunk is the image's bytes at its own address (the first write of
// E/L/N/S/V drives, DataBuffer as it stands, excepted).
void RequireChunksInsideTheirImage(const sim::RunResult& run) {
  const std::vector<Event> identifications = run.Of("identification");
  if (identifications.empty()) return;
  const Event& identification = identifications.back();
  const package::FirmwarePackage package = package::FirmwarePackage::Embedded();
  const std::span<const std::uint8_t> image =
      identification["PackageMode"] == 2 ? std::span<const std::uint8_t>(package.ContainerImage())
                                         : std::span<const std::uint8_t>(package.RawImage());
  const Event letter = identification["ModelLetter"];
  const bool writes_first_block = !(letter.is_string() && std::string("MFWCUAGBD").find(letter.get<std::string>()) != std::string::npos);
  bool first = true;
  for (const Event& command : run.Of("command")) {
    if (command["name"] != "write_flash_block") continue;
    const std::uint32_t address = CdbNumber(command, 4, 4);
    const std::uint32_t length = command["length"];
    if (std::exchange(first, false) && writes_first_block) {
      Require(address == 0 && length <= 0xFFFF, "the first write outside the data buffer", run);
      continue;
    }
    Require(length <= image.size() && address <= image.size() - length, "a chunk outside its image", run);
    Require(command["data_sha256"] == sim::Sha256Hex(image.subspan(address, length)),
            "a chunk that is not the image's bytes at its address", run);
  }
}

bool Rejected(const Event& command) {
  return command["delivery"] == "never" || command.value("status", 0) != 1;
}

void RequireNoFlashOkAfterARejection(const sim::RunResult& run) {
  const bool flash_ok = std::ranges::any_of(run.Of("message_box"),
                                            [](const Event& box) { return box["text"] == texts::kFlashOk; });
  if (!flash_ok) return;
  for (const Event& command : run.Of("command")) {
    const Event& name = command["name"];
    if (name == "write_flash_block" || name == "program_flash" || name == "end_flash") {
      Require(!Rejected(command), "\"Flash ok!\" after the drive rejected " + name.get<std::string>(), run);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  FuzzedDataProvider input(data, size);
  const std::uint8_t model_letter = ModelLetter(input);
  const std::string package_version = PackageVersion(model_letter, input);
  emu::Config config;
  config.adapters.push_back({.devices = {Drive(model_letter, package_version, input)}});
  emu::Validate(config);
  sim::EmulatedManager manager(config);
  const sim::RunResult run = sim::RunScenario(Scenario(package_version, input), manager);
  run.Lines();  // drive text that is not UTF-8 is written replaced
  RequireAnEnding(run);
  RequireChunksInsideTheirImage(run);
  RequireNoFlashOkAfterARejection(run);
  return 0;
}
