#include "emulated_manager.h"

#include <array>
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

Event CommandFields(const emu::LogEntry& entry) {
  Event fields{{"adapter", entry.adapter},
               {"target", entry.target},
               {"name", emu::CommandKindName(entry.kind)},
               {"cdb", Hex(std::span(entry.cdb).first(entry.cdb_length), true)},
               {"direction", NameOf(kDirectionNames, entry.flags, "other")},
               {"length", entry.transfer_length}};
  if (entry.flags == aspi::SRB_DIR_OUT) fields["data_sha256"] = Sha256Hex(entry.data_out);
  fields["delivery"] = NameOf(kDeliveryNames, entry.delivery, "other");
  // A request that never completes has no status.
  if (entry.delivery != emu::Delivery::kNever) fields["status"] = entry.result.status;
  if (entry.result.sense) {
    const emu::Sense& sense = *entry.result.sense;
    fields["sense"] = Hex(std::array<std::uint8_t, 3>{sense.key, sense.asc, sense.ascq}, true);
  }
  return fields;
}

}  // namespace

EmulatedManager::EmulatedManager(const emu::Config& config)
    : config_(config), emulator_(config_), binding_(emulator_), flashes_before_(ReadFlashes()) {}

std::vector<Event> EmulatedManager::TakeCommands() {
  std::vector<Event> commands;
  for (const emu::LogEntry& entry : emulator_.Log()) commands.push_back(CommandFields(entry));
  emulator_.ClearLog();
  return commands;
}

std::vector<EmulatedManager::DriveFlash> EmulatedManager::ReadFlashes() const {
  std::vector<DriveFlash> flashes;
  for (std::size_t adapter = 0; adapter < config_.adapters.size(); ++adapter) {
    for (const emu::DeviceConfig& device : config_.adapters[adapter].devices) {
      if (!device.zeb) continue;
      const auto number = static_cast<std::uint8_t>(adapter);
      flashes.push_back(
          {number, device.target, Sha256Hex(emulator_.CommittedFlash(number, device.target))});
    }
  }
  return flashes;
}

std::vector<Event> EmulatedManager::Flashes() const {
  const std::vector<DriveFlash> flashes = ReadFlashes();
  std::vector<Event> lines;
  for (std::size_t i = 0; i < flashes.size(); ++i) {
    lines.push_back({{"adapter", flashes[i].adapter},
                     {"target", flashes[i].target},
                     {"sha256", flashes[i].sha256},
                     {"changed", flashes[i].sha256 != flashes_before_[i].sha256}});
  }
  return lines;
}

}  // namespace sim
