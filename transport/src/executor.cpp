#include "transport/executor.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

#include "tick_count.h"

namespace transport {
namespace {

constexpr std::uint8_t kSenseLength = 18;
constexpr std::uint8_t kCdbLength = 12;

// After the spin period the wait pauses for an eighth of the time waited so far,
// within these limits: a late command costs next to no CPU, and is seen at most an
// eighth of its time, or 2 ms, after it is over.
constexpr std::chrono::steady_clock::duration kShortestPause = std::chrono::microseconds(50);
constexpr std::chrono::steady_clock::duration kLongestPause = std::chrono::milliseconds(2);
constexpr int kPauseShareOfTimeWaited = 8;

bool CurrentDriveIsFound(const Transport& transport) {
  return transport.CurrentDrive < std::min<std::size_t>(transport.DriveCount, kDriveTableSize);
}

bool MaySubmit(const Transport& transport) {
  return !transport.RequestAbandoned() && transport.SendASPI32Command != nullptr &&
         CurrentDriveIsFound(transport) &&
         transport.RequestBlock().SRB_BufLen <= kDataBufferSize;
}

// Gives the processor away until the next look at the status.
void WaitBeforeNextLook(const Transport& transport, std::chrono::steady_clock::duration waited) {
  if (waited < transport.SpinPeriod()) {
    std::this_thread::yield();
    return;
  }
  transport.PauseFor(std::clamp(waited / kPauseShareOfTimeWaited, kShortestPause, kLongestPause));
}

// Polls the status, read afresh each pass, until the manager ends the request;
// false when the bound ran out first. Dispatches no events.
bool AwaitCompletion(Transport& transport) {
  std::uint8_t& status = transport.RequestBlock().SRB_Status;
  if (aspi::LoadStatus(status) != aspi::SS_PENDING) return true;
  const auto start = transport.Now();
  const auto deadline = start + transport.RequestBound();
  while (aspi::LoadStatus(status) == aspi::SS_PENDING) {
    const auto now = transport.Now();
    if (now >= deadline) return false;
    WaitBeforeNextLook(transport, now - start);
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
