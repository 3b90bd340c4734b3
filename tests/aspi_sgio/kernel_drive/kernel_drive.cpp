/*
 * Turns each command the target core hands over into a call on the emulated device: the kept
 * command bytes are padded to the model's length and classified, the kind decides which way the
 * data go, the device's faults choose an effect and the device answers with it. Every Execute
 * appends one JSON record to the log, and Mark appends a mark record between them. Report writes
 * the log in order and then one flash line, which compares the committed flash with the copy taken
 * when the drive was built.
 */
#include "kernel_drive.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <iostream>
#include <string_view>
#include <thread>

#include "emu/command_kind.h"
#include "sim/hex.h"
#include "sim/sha256.h"

namespace kernel_drive {
namespace {

// ModelCdb pads or cuts every command to this many bytes, and ClassifyCommand reads the padded
// array.
constexpr std::size_t kModelCdbLength = 12;

void RejectManagerFaults(const emu::DeviceConfig& drive) {
  for (const emu::Fault& fault : drive.faults) {
    const emu::FaultEffect& effect = fault.effect;
    // Any of these four effects throws, naming the fault's command kind; a fault with only a
    // sense, answer data or a delay passes.
    if (effect.refuse_status || effect.status || effect.host_status || effect.never_complete) {
      throw emu::ConfigError(std::string("faults of ") + std::string(emu::CommandKindName(fault.command)) +
                             ": a kernel drive can fail with a sense, answer other data or wait, no more");
    }
  }
}

// The target core does not say which way a command's data go; its kind does.
std::string_view Direction(emu::CommandKind kind, std::size_t length) {
  if (emu::IsWriteCommand(kind)) return "out";
  if (emu::IsReadCommand(kind)) return "in";
  // A kind that is neither a read nor a write but has data is "unknown", and Execute then neither
  // gathers data out nor fills data in.
  return length == 0 ? "none" : "unknown";
}

// The model reads 12 command bytes; those the kernel did not keep are 0.
std::array<std::uint8_t, kModelCdbLength> ModelCdb(const std::vector<std::uint8_t>& cdb) {
  std::array<std::uint8_t, kModelCdbLength> padded{};
  // A 10-byte F3h command gets bytes 10 and 11 as 0; a 16-byte command loses its last 4 bytes to
  // the model, though the log keeps all 16.
  std::copy_n(cdb.begin(), std::min(cdb.size(), padded.size()), padded.begin());
  return padded;
}

// A delayed answer, announced so that whoever runs the drive can act meanwhile.
void Hold(emu::CommandKind kind, std::chrono::milliseconds delay) {
  std::cerr << "kernel-drive: holding " << emu::CommandKindName(kind) << " for " << delay.count() << " ms"
            << std::endl;
  // The sleep blocks the calling thread, so in the single-threaded serve loop no other command or
  // signal is taken until it ends.
  std::this_thread::sleep_for(delay);
  std::cerr << "kernel-drive: answering " << emu::CommandKindName(kind) << std::endl;
}

}  // namespace

// The returned reference points into config, so config must outlive every use of it.
const emu::DeviceConfig& TheDrive(const emu::Config& config) {
  emu::Validate(config);
  // The size checks come first so that the indexing by [0] only runs on a non-empty list.
  if (config.adapters.size() != 1 || config.adapters[0].devices.size() != 1 ||
      !config.adapters[0].devices[0].zeb) {
    throw emu::ConfigError("adapters: a kernel drive is one ZEB drive on one adapter");
  }
  RejectManagerFaults(config.adapters[0].devices[0]);
  return config.adapters[0].devices[0];
}

// device_ is declared before flash_before_, so the device exists when its committed flash is
// copied for the comparison in Report.
KernelDrive::KernelDrive(const emu::DeviceConfig& config)
    : device_(config), flash_before_(device_.zeb().committed_flash()) {}

TargetResponse KernelDrive::Execute(const TargetCommand& command) {
  const std::array<std::uint8_t, kModelCdbLength> cdb = ModelCdb(command.cdb);
  const emu::CommandKind kind = emu::ClassifyCommand(cdb);
  const std::string_view direction = Direction(kind, command.DataLength());
  // Only write kinds gather the pieces into one vector; other kinds hand the model an empty one.
  const std::vector<std::uint8_t> data_out = direction == "out" ? command.DataOut() : std::vector<std::uint8_t>{};

  // The fault state hears every command, those before the mark included, and its effect is chosen
  // before the device answers.
  const emu::FaultEffect effect = device_.faults().Receive(kind);
  const emu::Answer answer = device_.Respond(effect, {kind, cdb, data_out});

  // The record holds the bytes the kernel kept, not the padded 12, and the data length the kernel
  // gave.
  nlohmann::ordered_json& entry = log_.emplace_back(nlohmann::ordered_json{
      {"event", "command"},
      {"name", emu::CommandKindName(kind)},
      {"cdb", sim::Hex(command.cdb, true)},
      {"direction", direction},
      {"length", command.DataLength()}});
  if (direction == "out") entry["data_sha256"] = sim::Sha256Hex(data_out);
  // The wait comes after the answer is made and logged, so the kernel gets the answer only once
  // the delay is over.
  if (effect.delay) Hold(kind, *effect.delay);

  TargetResponse response;
  // A sense takes the place of data: no data-in is written and data_in_length stays unset, which
  // the fault test checks.
  if (answer.sense) {
    const emu::Sense& sense = *answer.sense;
    // Key, ASC and ASCQ are logged as three hex bytes, for example "02 3A 00".
    entry["sense"] = sim::Hex(std::array<std::uint8_t, 3>{sense.key, sense.asc, sense.ascq}, true);
    response.status = kStatusCheckCondition;
    response.sense = emu::FixedFormatSense(sense);
  } else if (direction == "in") {
    command.PutDataIn(answer.data);
    // For example, a 96-byte answer into a 36-byte buffer reports 36, and a 5-byte answer into 36
    // bytes reports 5, with the other 31 zeroed.
    response.data_in_length = static_cast<std::uint32_t>(std::min(answer.data.size(), command.DataLength()));
  }
  return response;
}

// The mark lands between the records of the commands executed before and after it.
void KernelDrive::Mark() { log_.push_back({{"event", "mark"}}); }

void KernelDrive::Report(std::ostream& out) const {
  for (const nlohmann::ordered_json& line : log_) out << line.dump() << '\n';
  // "changed" compares bytes, so flash programmed back to its starting bytes reports false.
  const std::vector<std::uint8_t>& flash = device_.zeb().committed_flash();
  out << nlohmann::ordered_json{{"event", "flash"},
                                {"sha256", sim::Sha256Hex(flash)},
                                {"changed", flash != flash_before_}}
             .dump()
      << '\n';
  out.flush();
}

}  // namespace kernel_drive
