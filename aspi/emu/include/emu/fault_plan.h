// The faults of one device and the count of each command kind it has received,
// and of all of them together (for the faults on kAny).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "emu/command_kind.h"
#include "emu/fault.h"

namespace emu {

class FaultPlan {
 public:
  explicit FaultPlan(const std::vector<Fault>& faults);

  void Add(Fault fault);
  // Counts one more command of the kind and returns the merged effect of the faults
  // that hit it (empty when none does).
  FaultEffect Receive(CommandKind kind);

 private:
  std::vector<Fault> faults_;
  std::array<std::uint64_t, kCommandKindCount> counts_{};
  std::uint64_t all_count_ = 0;
};

}  // namespace emu
