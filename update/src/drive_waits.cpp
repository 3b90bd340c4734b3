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

bool SenseIs(const transport::Transport& transport, std::uint8_t asc, std::uint8_t ascq) {
  return transport::SenseKey(transport) == kNotReady && transport::SenseAsc(transport) == asc &&
         transport::SenseAscq(transport) == ascq;
}

}  // namespace

bool StopMedium(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  for (int attempt = 0; attempt < kStopTries; ++attempt) {
    if (transport::StartStopUnit(transport, 0, 0)) return true;
    if (SenseIs(transport, kNoMediumAsc, 0x00)) return true;
    if (SenseIs(transport, kBecomingReadyAsc, kBecomingReadyAscq)) run.Wait(1);
  }
  return false;
}

void WaitWhileUnitAttention(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  for (int attempt = 0; attempt < kReadinessTries; ++attempt) {
    if (transport::TestUnitReady(transport)) return;
    if (transport::SenseByte2(transport) != kUnitAttention) return;
  }
}

}  // namespace update
