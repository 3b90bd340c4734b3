/*
 * Builds the fault descriptions the emulator acts on. The static factories pick a command kind and
 * a trigger range of command counts, and each chained builder returns a copy with one more effect
 * field set, leaving the fault it was called on unchanged. When several faults hit the same
 * command, MergeFrom combines their effects: a later fault's set fields replace earlier ones,
 * while `never_complete` stays on once any fault turns it on.
 */
#include "emu/fault.h"

#include <utility>

namespace emu {
namespace {

template <class Field>
void TakeIfSet(std::optional<Field>& field, const std::optional<Field>& later) {
  // An unset field in the later effect keeps the earlier value instead of clearing it.
  if (later) field = later;
}

// A copy of the fault with one more effect.
template <class Change>
Fault Changed(const Fault& base, Change change) {
  Fault fault = base;
  change(fault.effect);
  return fault;
}

Fault WithTrigger(CommandKind command, Trigger trigger) {
  Fault fault;
  fault.command = command;
  fault.trigger = trigger;
  return fault;
}

}  // namespace

void FaultEffect::MergeFrom(const FaultEffect& later) {
  TakeIfSet(sense, later.sense);
  TakeIfSet(data, later.data);
  TakeIfSet(refuse_status, later.refuse_status);
  TakeIfSet(status, later.status);
  TakeIfSet(host_status, later.host_status);
  TakeIfSet(delay, later.delay);
  // This flag is ORed rather than taken, so a later fault cannot switch a hang back off.
  never_complete = never_complete || later.never_complete;
}

Fault Fault::Nth(CommandKind command, std::uint64_t n) {
  // The range is closed at both ends, so only the n-th command of that kind is hit.
  return WithTrigger(command, {.first = n, .last = n});
}

Fault Fault::From(CommandKind command, std::uint64_t n) {
  // Using kEveryCommand as the upper bound leaves the range open, so every command from the n-th
  // on is hit.
  return WithTrigger(command, {.first = n, .last = kEveryCommand});
}

Fault Fault::Next(CommandKind command, std::uint64_t k) {
  // The range is relative to when the fault is added: FaultPlan::Add shifts it by the commands
  // already received. For example, k = 2 after 5 commands becomes 6..7.
  return WithTrigger(command, {.first = 1, .last = k, .counts_from_now = true});
}

Fault Fault::FailWith(Sense sense) const {
  return Changed(*this, [&](FaultEffect& changed) { changed.sense = sense; });
}

Fault Fault::AnswerWith(std::vector<std::uint8_t> data) const {
  // The vector is moved into the copy rather than copied a second time.
  return Changed(*this, [&](FaultEffect& changed) { changed.data = std::move(data); });
}

Fault Fault::RefuseWith(std::uint8_t status) const {
  return Changed(*this, [&](FaultEffect& changed) { changed.refuse_status = status; });
}

Fault Fault::ReportStatus(std::uint8_t status) const {
  return Changed(*this, [&](FaultEffect& changed) { changed.status = status; });
}

Fault Fault::FailInTransport(std::uint8_t host_status) const {
  return Changed(*this, [&](FaultEffect& changed) { changed.host_status = host_status; });
}

Fault Fault::CompleteAfter(std::chrono::milliseconds delay) const {
  return Changed(*this, [&](FaultEffect& changed) { changed.delay = delay; });
}

Fault Fault::NeverComplete() const {
  return Changed(*this, [&](FaultEffect& changed) { changed.never_complete = true; });
}

}  // namespace emu
