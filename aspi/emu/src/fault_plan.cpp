/*
 * Decides what effect each emulated command gets. Receive counts commands per kind and in total,
 * then merges the effects of every fault whose trigger covers the count, in the order the faults
 * were added, so later faults win. Add turns a relative trigger into absolute counts at the moment
 * it is called.
 */
#include "emu/fault_plan.h"

#include <utility>

namespace emu {
namespace {

bool Hits(const Fault& fault, CommandKind kind, std::uint64_t count, std::uint64_t all_count) {
  // A kAny fault is matched against the count of all commands, not the per-kind count.
  if (fault.command == CommandKind::kAny) return fault.trigger.Covers(all_count);
  return fault.command == kind && fault.trigger.Covers(count);
}

}  // namespace

FaultPlan::FaultPlan(const std::vector<Fault>& faults) {
  for (const Fault& fault : faults) Add(fault);
}

void FaultPlan::Add(Fault fault) {
  if (fault.trigger.counts_from_now) {
    const std::uint64_t received =
        fault.command == CommandKind::kAny ? all_count_ : counts_[static_cast<std::size_t>(fault.command)];
    fault.trigger.first += received;
    // The bound is clamped rather than summed when the sum would pass kEveryCommand, so open-ended
    // ranges stay open.
    fault.trigger.last =
        fault.trigger.last > kEveryCommand - received ? kEveryCommand : fault.trigger.last + received;
    fault.trigger.counts_from_now = false;
  }
  faults_.push_back(std::move(fault));
}

FaultEffect FaultPlan::Receive(CommandKind kind) {
  const std::uint64_t count = ++counts_[static_cast<std::size_t>(kind)];
  ++all_count_;
  FaultEffect effect;
  for (const Fault& fault : faults_) {
    if (Hits(fault, kind, count, all_count_)) effect.MergeFrom(fault.effect);
  }
  return effect;
}

}  // namespace emu
