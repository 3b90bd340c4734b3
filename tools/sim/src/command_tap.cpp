#include "command_tap.h"

#include <array>
#include <span>

#include "hex.h"
#include "names.h"
#include "sim/sha256.h"

namespace sim {
namespace {

CommandTap* active_tap = nullptr;

constexpr Names<std::uint8_t, 3> kDirectionNames{
    {{"in", aspi::SRB_DIR_IN}, {"out", aspi::SRB_DIR_OUT}, {"none", aspi::SRB_DIR_NONE}}};
constexpr Names<emu::Delivery, 4> kDeliveryNames{{{"immediate", emu::Delivery::kImmediate},
                                                  {"delayed", emu::Delivery::kDelayed},
                                                  {"never", emu::Delivery::kNever},
                                                  {"refused", emu::Delivery::kRefused}}};

// sent_at: the virtual time at which the command reached the manager.
Event CommandFields(const emu::LogEntry& entry, ui::headless::Milliseconds sent_at) {
  Event fields{{"adapter", entry.adapter},
               {"target", entry.target},
               {"name", emu::CommandKindName(entry.kind)},
               {"cdb", Hex(std::span(entry.cdb).first(entry.cdb_length), true)},
               {"direction", NameOf(kDirectionNames, entry.flags, "other")},
               {"length", entry.transfer_length}};
  if (entry.flags == aspi::SRB_DIR_OUT) fields["data_sha256"] = Sha256Hex(entry.data_out);
  fields["delivery"] = NameOf(kDeliveryNames, entry.delivery, "other");
  if (entry.delivery == emu::Delivery::kDelayed) fields["completed_at"] = sent_at + entry.delay.count();
  // A request that never completes has no status.
  if (entry.delivery != emu::Delivery::kNever) fields["status"] = entry.result.status;
  if (entry.result.sense) {
    const emu::Sense& sense = *entry.result.sense;
    fields["sense"] = Hex(std::array<std::uint8_t, 3>{sense.key, sense.asc, sense.ascq}, true);
  }
  return fields;
}

}  // namespace

CommandTap::CommandTap(emu::Emulator& emulator, Transcript& transcript)
    : emulator_(emulator), transcript_(transcript), binding_(emulator) {
  // The binding has refused a second emulator already, so there is no other tap.
  active_tap = this;
  emulator_.KeepLog();
}

CommandTap::~CommandTap() { active_tap = nullptr; }

aspi::GetSupportInfoFn CommandTap::GetSupportInfo() {
  return emu::InProcessBinding::GetSupportInfo();
}

aspi::SendCommandFn CommandTap::SendCommand() { return &CommandTap::Forward; }

std::uint32_t CommandTap::Forward(void* request) {
  // What the program showed before the command goes first.
  active_tap->transcript_.Flush();
  const std::uint32_t result = emu::InProcessBinding::SendCommand()(request);
  active_tap->WriteLog();
  return result;
}

void CommandTap::WriteLog() {
  for (const emu::LogEntry& entry : emulator_.TakeLog()) {
    transcript_.Add("command", CommandFields(entry, transcript_.Now()));
  }
}

}  // namespace sim
