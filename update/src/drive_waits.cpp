/*
 * Two bounded polls of the drive that read the sense data left by a refused command: StopMedium
 * repeats StartStopUnit until it succeeds or reports no medium, and WaitWhileUnitAttention repeats
 * TestUnitReady while unit attention lasts. Each sense check reads the answer to the command sent
 * just before it, so nothing may be sent between the command and its check.
 */
#include "drive_waits.h"

#include "transport/commands.h"
#include "transport/sense.h"

namespace update {
namespace {

constexpr std::uint8_t kNotReady = 0x02;
constexpr std::uint8_t kUnitAttention = 0x06;
constexpr std::uint8_t kNoMediumAsc = 0x3A;
constexpr std::uint8_t kBecomingReadyAsc = 0x04;
constexpr std::uint8_t kBecomingReadyAscq = 0x01;

// True only for sense key 02h with the given ASC; the qualifier is left to the caller.
bool NotReadyWith(const transport::Transport& transport, std::uint8_t asc) {
  return transport::SenseKey(transport) == kNotReady && transport::SenseAsc(transport) == asc;
}

// Drives tell a closed tray (ASCQ 01h) or an open one (02h) apart; every
// qualifier of ASC 3Ah means that no disc is in.
bool NoMedium(const transport::Transport& transport) {
  return NotReadyWith(transport, kNoMediumAsc);
}

bool BecomingReady(const transport::Transport& transport) {
  return NotReadyWith(transport, kBecomingReadyAsc) &&
         transport::SenseAscq(transport) == kBecomingReadyAscq;
}

}  // namespace

bool StopMedium(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  for (int attempt = 0; attempt < kStopTries; ++attempt) {
    if (transport::StartStopUnit(transport, 0, 0)) return true;
    if (NoMedium(transport)) return true;
    // Only 2/04h/01h waits a tick; any other refusal retries at once, so the tries can run out
    // quickly.
    if (BecomingReady(transport)) run.Wait(1);
  }
  return false;
}

void WaitWhileUnitAttention(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  for (int attempt = 0; attempt < kReadinessTries; ++attempt) {
    if (transport::TestUnitReady(transport)) return;
    // The whole byte is compared, not a masked key.
    if (transport::SenseByte2(transport) != kUnitAttention) return;
  }
}

}  // namespace update
