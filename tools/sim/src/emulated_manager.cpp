/*
 * Wraps the emulator as the run's ASPI manager. The emulator logs every request, and TakeCommands
 * turns the log into command-line members stamped with the run's clock. Each ZEB drive's flash is
 * read at construction and again in Flashes to tell whether it changed. The completion queue reads
 * time through now_, which stays at zero until KeepTimeWith hands in the run's clock.
 */
#include "emulated_manager.h"

#include <array>
#include <chrono>
#include <utility>
#include <span>

#include "sim/hex.h"
#include "names.h"
#include "sim/sha256.h"

namespace sim {
namespace {

constexpr Names<std::uint8_t, 3> kDirectionNames{
    {{"in", aspi::SRB_DIR_IN}, {"out", aspi::SRB_DIR_OUT}, {"none", aspi::SRB_DIR_NONE}}};
constexpr Names<emu::Delivery, 4> kDeliveryNames{{{"immediate", emu::Delivery::kImmediate},
                                                  {"delayed", emu::Delivery::kDelayed},
                                                  {"never", emu::Delivery::kNever},
                                                  {"refused", emu::Delivery::kRefused}}};

// sent_at: the time on the run's clock at which the command reached the manager.
Event CommandFields(const emu::LogEntry& entry, std::chrono::milliseconds sent_at) {
  Event fields{{"adapter", entry.adapter},
               {"target", entry.target},
               {"name", emu::CommandKindName(entry.kind)},
               {"cdb", Hex(std::span(entry.cdb).first(entry.cdb_length), true)},
               {"direction", NameOf(kDirectionNames, entry.flags, "other")},
               {"length", entry.transfer_length}};
  // Only data going out to the drive is fingerprinted; data read in is not.
  if (entry.flags == aspi::SRB_DIR_OUT) fields["data_sha256"] = Sha256Hex(entry.data_out);
  fields["delivery"] = NameOf(kDeliveryNames, entry.delivery, "other");
  // E.g. a command sent at 1000 ms with a 250 ms delay prints completed_at 1250.
  if (entry.delivery == emu::Delivery::kDelayed) fields["completed_at"] = (sent_at + entry.delay).count();
  // A request that never completes has no status.
  if (entry.delivery != emu::Delivery::kNever) fields["status"] = entry.result.status;
  if (entry.result.sense) {
    const emu::Sense& sense = *entry.result.sense;
    // Key, then ASC, then ASCQ; bytes 0x05, 0x24, 0x00 print as "05 24 00".
    fields["sense"] = Hex(std::array<std::uint8_t, 3>{sense.key, sense.asc, sense.ascq}, true);
  }
  return fields;
}

}  // namespace

// Member order matters here: completions_ exists before emulator_ takes it, and flashes_before_ is
// read once the emulator is built, so it holds the flash the drives start with.
EmulatedManager::EmulatedManager(const emu::Config& config)
    : config_(config),
      completions_([this] { return now_(); }),
      emulator_(config_, completions_),
      binding_(emulator_),
      flashes_before_(ReadFlashes()) {
  emulator_.KeepLog();
}

emu::ClockedCompletions* EmulatedManager::KeepTimeWith(std::function<std::chrono::milliseconds()> now) {
  now_ = std::move(now);
  return &completions_;
}

std::vector<Event> EmulatedManager::TakeCommands() {
  std::vector<Event> commands;
  // Every entry taken in one call gets the same sent_at, the clock's reading at this call.
  for (const emu::LogEntry& entry : emulator_.TakeLog()) commands.push_back(CommandFields(entry, now_()));
  return commands;
}

std::vector<EmulatedManager::DriveFlash> EmulatedManager::ReadFlashes() const {
  std::vector<DriveFlash> flashes;
  for (std::size_t adapter = 0; adapter < config_.adapters.size(); ++adapter) {
    for (const emu::DeviceConfig& device : config_.adapters[adapter].devices) {
      if (!device.zeb) continue;
      const auto number = static_cast<std::uint8_t>(adapter);
      flashes.push_back({number, device.target, emulator_.CommittedFlash(number, device.target)});
    }
  }
  return flashes;
}

// The flash is hashed once, for the line; whether it changed is a byte comparison.
std::vector<Event> EmulatedManager::Flashes() const {
  const std::vector<DriveFlash> flashes = ReadFlashes();
  std::vector<Event> lines;
  for (std::size_t i = 0; i < flashes.size(); ++i) {
    lines.push_back({{"adapter", flashes[i].adapter},
                     {"target", flashes[i].target},
                     {"sha256", Sha256Hex(flashes[i].bytes)},
                     {"changed", flashes[i].bytes != flashes_before_[i].bytes}});
  }
  return lines;
}

}  // namespace sim
