#include "transport/executor.h"

#include <algorithm>
#include <cstring>
#include <thread>

#include "tick_count.h"

namespace transport {
namespace {

constexpr std::uint8_t kSenseLength = 18;
constexpr std::uint8_t kCdbLength = 12;

bool CurrentDriveIsFound(const Transport& transport) {
  return transport.CurrentDrive < std::min<std::size_t>(transport.DriveCount, kDriveTableSize);
}

bool MaySubmit(const Transport& transport) {
  return !transport.RequestAbandoned() && transport.SendASPI32Command != nullptr &&
         CurrentDriveIsFound(transport) &&
         transport.RequestBlock().SRB_BufLen <= kDataBufferSize;
}

// Polls the status, read afresh each pass, until the manager ends the request;
// false when the bound ran out first.
bool AwaitCompletion(Transport& transport) {
  std::uint8_t& status = transport.RequestBlock().SRB_Status;
  if (aspi::LoadStatus(status) != aspi::SS_PENDING) return true;
  const auto deadline = transport.Now() + transport.RequestBound();
  while (aspi::LoadStatus(status) == aspi::SS_PENDING) {
    if (transport.Now() >= deadline) return false;
    std::this_thread::yield();
  }
  return true;
}

}  // namespace

void PrepareRequest(Transport& transport) {
  aspi::ExecScsiCmd& block = transport.RequestBlock();
  // Everything before the sense area; the sense area keeps its bytes.
  std::memset(&block, 0, offsetof(aspi::ExecScsiCmd, SenseArea));
  block.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  if (CurrentDriveIsFound(transport)) {
    const std::uint32_t entry = transport.DriveTable[transport.CurrentDrive];
    block.SRB_HaId = EntryAdapter(entry);
    block.SRB_Target = EntryTarget(entry);
  }
  block.SRB_BufPointer = transport.DataBuffer().data();
  block.SRB_SenseLen = kSenseLength;
  block.SRB_CDBLen = kCdbLength;
}

bool ExecuteRequest(Transport& transport) {
  if (!MaySubmit(transport)) return false;
  aspi::ExecScsiCmd& block = transport.RequestBlock();
  transport.SendASPI32Command(&block);
  RestartTickCount(transport);
  if (!AwaitCompletion(transport)) {
    transport.AbandonRequest();
    return false;
  }
  return aspi::LoadStatus(block.SRB_Status) == aspi::SS_COMP;
}

}  // namespace transport
