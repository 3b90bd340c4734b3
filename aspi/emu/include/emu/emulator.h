// The emulated ASPI manager: answers host adapter inquiries, device type queries
// and SCSI commands for the configured devices, with the configured faults, and
// logs every command it receives once asked to. Safe to call from several threads.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "aspi/abi.h"
#include "emu/command_kind.h"
#include "emu/config.h"
#include "emu/delayed_completions.h"
#include "emu/fault.h"
#include "emu/sense.h"

namespace emu {

class Device;

enum class Delivery : std::uint8_t {
  kImmediate,  // the status was set before SendCommand returned
  kDelayed,    // it is set once the fault's delay has passed
  kNever,      // it stays pending
  kRefused,    // refused at submission
};

struct Result {
  std::uint8_t status = 0;
  std::uint8_t ha_stat = 0;
  std::uint8_t targ_stat = 0;
  std::optional<Sense> sense;

  friend bool operator==(const Result&, const Result&) = default;
};

// One execute-command request as the manager received it.
struct LogEntry {
  std::uint8_t adapter = 0;
  std::uint8_t target = 0;
  std::uint8_t lun = 0;
  CommandKind kind = CommandKind::kOther;
  std::array<std::uint8_t, 12> cdb{};
  std::uint8_t cdb_length = 0;
  std::uint8_t flags = 0;
  std::uint32_t transfer_length = 0;
  std::vector<std::uint8_t> data_out;  // the bytes sent, for data-out requests
  Result result;                       // what the request's status and sense became
  Delivery delivery = Delivery::kImmediate;
  std::chrono::milliseconds delay{0};  // for kDelayed: how long after submission it completes
};

// Sees an execute-command request right after its status has turned non-zero,
// on the thread that completed it: what a requester polling the status sees then.
using StatusObserver = std::function<void(const aspi::ExecScsiCmd& request)>;

class Emulator {
 public:
  // Throw ConfigError for a configuration that cannot be emulated. Requests of a
  // delay fault complete from a thread of the emulator's own after the delay in
  // real time, or wait in completions (which must outlive the emulator).
  explicit Emulator(const Config& config);
  Emulator(const Config& config, DelayedCompletions& completions);
  ~Emulator();
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // The two ASPI entry points.
  std::uint32_t GetSupportInfo() const;
  std::uint32_t SendCommand(void* request);

  // The log of the commands received is kept from the moment it is asked for: tests
  // and the scenario runner ask, the demo does not.
  void KeepLog();
  std::vector<LogEntry> Log() const;
  // The log so far, which then starts afresh.
  std::vector<LogEntry> TakeLog();
  void ClearLog();

  // Inspection and faults of one device; throw std::out_of_range when the adapter
  // and target hold no device (the flash and blocks also when it is no ZEB drive).
  std::vector<std::uint8_t> CommittedFlash(std::uint8_t adapter, std::uint8_t target) const;
  std::vector<std::uint8_t> StagedFlash(std::uint8_t adapter, std::uint8_t target) const;
  std::vector<std::uint8_t> VendorBlock(std::uint8_t adapter, std::uint8_t target, std::uint16_t block) const;
  void AddFault(std::uint8_t adapter, std::uint8_t target, const Fault& fault);

  // For tests of the order in which a request is filled: data and sense first,
  // the status last. Applies to the requests sent after it is set.
  void ObserveStatusPublished(StatusObserver observer);

 private:
  struct Adapter;

  std::uint32_t HostAdapterInquiry(void* request) const;
  std::uint32_t GetDeviceType(void* request) const;
  std::uint32_t ExecuteCommand(void* request);
  std::uint32_t Execute(aspi::ExecScsiCmd& request, LogEntry& entry);
  Emulator(const Config& config, std::unique_ptr<DelayedCompletions> own_completions);
  const Adapter* FindAdapter(std::uint8_t adapter) const;
  Device* FindDevice(std::uint8_t adapter, std::uint8_t target) const;
  Device& DeviceAt(std::uint8_t adapter, std::uint8_t target) const;

  std::uint8_t reported_adapter_count_;
  std::uint8_t support_status_;
  std::vector<Adapter> adapters_;
  mutable std::mutex mutex_;
  bool log_kept_ = false;
  std::vector<LogEntry> log_;
  StatusObserver status_observer_;
  DelayedCompletions* completions_;
  // Last member: destroyed first, so no completion runs against a dying emulator.
  std::unique_ptr<DelayedCompletions> own_completions_;
};

}  // namespace emu
