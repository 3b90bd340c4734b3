// Faults a test injects into an emulated device, one command kind at a time.
#pragma once

#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "emu/command_kind.h"
#include "emu/sense.h"

namespace emu {

// Which commands of one kind a fault hits, by their 1-based count on the device.
struct Trigger {
  std::uint64_t first = 1;
  std::uint64_t last = 1;
  // The range counts from the moment the fault is added ("the next k commands").
  bool counts_from_now = false;

  bool Covers(std::uint64_t count) const { return count >= first && count <= last; }
};

// What happens to a command the fault hits. Several faults may hit one command:
// their effects merge, the later fault winning where both say something.
struct FaultEffect {
  std::optional<Sense> sense;                      // fail with CHECK CONDITION and this sense
  std::optional<std::vector<std::uint8_t>> data;   // read commands: answer these bytes instead
  std::optional<std::uint8_t> refuse_status;       // refused at submission with this status
  std::optional<std::uint8_t> status;              // report this status instead of the real one
  std::optional<std::uint8_t> host_status;         // the adapter fails it: SS_ERR, this host status, no sense
  std::optional<std::chrono::milliseconds> delay;  // complete from another thread after this
  bool never_complete = false;                     // the status stays pending for ever

  void MergeFrom(const FaultEffect& later);
};

struct Fault {
  CommandKind command = CommandKind::kOther;  // kAny: commands of every kind, counted together
  Trigger trigger;
  FaultEffect effect;

  // The n-th command of the kind, every one from the n-th on, or the next k.
  static Fault Nth(CommandKind command, std::uint64_t n);
  static Fault From(CommandKind command, std::uint64_t n);
  static Fault Next(CommandKind command, std::uint64_t k);

  Fault FailWith(Sense sense) const;
  Fault AnswerWith(std::vector<std::uint8_t> data) const;
  Fault RefuseWith(std::uint8_t status) const;
  Fault ReportStatus(std::uint8_t status) const;
  Fault FailInTransport(std::uint8_t host_status) const;
  Fault CompleteAfter(std::chrono::milliseconds delay) const;
  Fault NeverComplete() const;
};

inline constexpr std::uint64_t kEveryCommand = std::numeric_limits<std::uint64_t>::max();

}  // namespace emu
