#include <array>

#include "transport/discovery.h"

namespace transport {
namespace {

constexpr std::size_t kScratchBlockSize = 256;
constexpr std::uint8_t kTargetsWhenUnreported = 8;

// A query request at the front of a zeroed 256-byte block, fresh for every query.
template <class Query>
struct ScratchBlock {
  Query query{};
  std::array<std::uint8_t, kScratchBlockSize - sizeof(Query)> rest{};
};
static_assert(sizeof(ScratchBlock<aspi::HaInquiry>) == kScratchBlockSize);
static_assert(sizeof(ScratchBlock<aspi::GetDevType>) == kScratchBlockSize);

// Queries complete within the call, whose result is their status.
template <class Query>
bool Answered(Transport& transport, ScratchBlock<Query>& block) {
  return transport.SendASPI32Command(&block) == aspi::SS_COMP;
}

void AppendDrive(Transport& transport, std::uint8_t adapter, std::uint8_t target) {
  if (transport.DriveCount >= kDriveTableSize) return;  // the table is full: later drives are left out
  transport.DriveTable[transport.DriveCount] = DriveEntry(adapter, target);
  ++transport.DriveCount;
}

}  // namespace

bool ScanHostAdapters(Transport& transport, std::uint8_t count) {
  bool answered = false;
  for (unsigned adapter = 0; adapter < count; ++adapter) {
    ScratchBlock<aspi::HaInquiry> block;
    block.query.SRB_Cmd = aspi::SC_HA_INQUIRY;
    block.query.SRB_HaId = static_cast<std::uint8_t>(adapter);
    if (!Answered(transport, block)) continue;
    const std::uint8_t max_targets = block.query.HA_Unique[aspi::kHaUniqueMaxTargets];
    transport.MaxTargets = max_targets == 0 ? kTargetsWhenUnreported : max_targets;
    answered = true;
  }
  return answered;
}

bool ScanDevices(Transport& transport, std::uint8_t count) {
  bool answered = false;
  for (unsigned adapter = 0; adapter < count; ++adapter) {
    for (unsigned target = 0; target < transport.MaxTargets; ++target) {
      ScratchBlock<aspi::GetDevType> block;
      block.query.SRB_Cmd = aspi::SC_GET_DEV_TYPE;
      block.query.SRB_HaId = static_cast<std::uint8_t>(adapter);
      block.query.SRB_Target = static_cast<std::uint8_t>(target);
      if (!Answered(transport, block)) continue;
      // The address asked for, not the block's fields, which the manager may have written.
      if (block.query.SRB_DeviceType == aspi::DTYPE_CDROM) {
        AppendDrive(transport, static_cast<std::uint8_t>(adapter), static_cast<std::uint8_t>(target));
      }
      answered = true;
    }
  }
  return answered;
}

}  // namespace transport
