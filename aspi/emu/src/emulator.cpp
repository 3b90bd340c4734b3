/*
 * Emulates an ASPI manager over the configured adapters and devices. SendCommand dispatches on the
 * request's command byte to host adapter inquiry, device type lookup or SCSI execution. Execution
 * logs the request, applies the effect the device's fault list gives, asks the device for an
 * answer, and writes the result into the request at once, after a delay on a DelayedCompletions
 * worker, or never. One mutex serialises command execution with the log, fault and flash
 * accessors. The status byte is written after the other fields because requesters poll it.
 */
#include "emu/emulator.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "aspi/abi.h"
#include "big_endian.h"
#include "completion_worker.h"
#include "emu/command.h"
#include "emu/device.h"

namespace emu {
namespace {

constexpr std::uint8_t kHostScsiId = 7;
constexpr std::string_view kManagerId = "ONDREL EMU ASPI";
constexpr std::string_view kAdapterId = "EMULATED HOST";

// What a request's fields become when it completes.
struct Completion {
  Result result;
  std::vector<std::uint8_t> data;  // data-in bytes, already cut to the transfer length
};

Completion Good(std::vector<std::uint8_t> data) {
  return {{.status = aspi::SS_COMP, .targ_stat = aspi::STATUS_GOOD, .sense = std::nullopt}, std::move(data)};
}

Completion CheckCondition(Sense sense) {
  return {{.status = aspi::SS_ERR, .targ_stat = aspi::STATUS_CHKCOND, .sense = sense}, {}};
}

Completion HostError(std::uint8_t ha_stat) {
  return {{.status = aspi::SS_ERR, .ha_stat = ha_stat, .sense = std::nullopt}, {}};
}

Completion FromAnswer(Answer answer, std::uint32_t transfer_length) {
  // Sense takes precedence over data. Data longer than the request's buffer is cut, so 96 bytes
  // for a 36-byte buffer leaves 36.
  if (answer.sense) return CheckCondition(*answer.sense);
  if (answer.data.size() > transfer_length) answer.data.resize(transfer_length);
  return Good(std::move(answer.data));
}

// The status is the only hand-over: once it is not 0 the requester reads the rest.
void Publish(aspi::ExecScsiCmd& request, std::uint8_t status, const StatusObserver& observer) {
  aspi::PublishStatus(request.SRB_Status, status);
  if (observer) observer(request);
}

// Data first, then sense and the adapter and target status, the status last.
void Apply(aspi::ExecScsiCmd& request, const Completion& completion,
           const StatusObserver& observer) {
  if (!completion.data.empty()) {
    std::memcpy(request.SRB_BufPointer, completion.data.data(), completion.data.size());
  }
  if (completion.result.sense) {
    // The copy is capped by the requester's sense length, the sense produced and the request's
    // sense area; a sense length of 14 gets 14 bytes.
    const auto sense = FixedFormatSense(*completion.result.sense);
    std::memcpy(request.SenseArea, sense.data(),
                std::min<std::size_t>({request.SRB_SenseLen, sense.size(), aspi::kSenseAreaLength}));
  }
  request.SRB_HaStat = completion.result.ha_stat;
  request.SRB_TargStat = completion.result.targ_stat;
  Publish(request, completion.result.status, observer);
}

std::span<const std::uint8_t> DataOut(const aspi::ExecScsiCmd& request) {
  // Only data-out requests with a buffer send data; any other request gives an empty span.
  if (request.SRB_Flags != aspi::SRB_DIR_OUT || request.SRB_BufPointer == nullptr) return {};
  return {static_cast<const std::uint8_t*>(request.SRB_BufPointer), request.SRB_BufLen};
}

// Whether the request's direction and buffer fit the data phase the command has.
// WriteVendorBlock takes as many bytes as its descriptor block names.
bool DataPhaseFits(const aspi::ExecScsiCmd& request, CommandKind kind) {
  // A zero-length transfer needs no buffer pointer.
  const bool has_buffer = request.SRB_BufLen == 0 || request.SRB_BufPointer != nullptr;
  if (IsReadCommand(kind)) return request.SRB_Flags == aspi::SRB_DIR_IN && has_buffer;
  if (!IsWriteCommand(kind)) return true;
  // WriteVendorBlock's buffer must hold at least this two-byte big-endian length from the CDB; a
  // longer buffer also passes.
  const std::uint32_t block_length = ReadBigEndian(request.CDBByte, kCdbLength16, 2);
  return request.SRB_Flags == aspi::SRB_DIR_OUT && has_buffer &&
         (kind != CommandKind::kWriteVendorBlock || request.SRB_BufLen >= block_length);
}

// The data sent is copied only into a log that is kept.
LogEntry Received(const aspi::ExecScsiCmd& request, bool log_kept) {
  LogEntry entry;
  entry.adapter = request.SRB_HaId;
  entry.target = request.SRB_Target;
  entry.lun = request.SRB_Lun;
  std::copy_n(request.CDBByte, entry.cdb.size(), entry.cdb.begin());
  // The kind is classified for every request, because faults and dispatch use it even when no log
  // is kept.
  entry.kind = ClassifyCommand(entry.cdb);
  entry.cdb_length = request.SRB_CDBLen;
  entry.flags = request.SRB_Flags;
  entry.transfer_length = request.SRB_BufLen;
  if (log_kept) {
    const auto data_out = DataOut(request);
    entry.data_out.assign(data_out.begin(), data_out.end());
  }
  return entry;
}

// Text in a fixed-width identifier field, zero-filled behind it.
void PutText(std::span<std::uint8_t> field, std::string_view text) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

std::uint32_t Refuse(aspi::ExecScsiCmd& request, LogEntry& entry, std::uint8_t status) {
  // A refused request gets only its status: no data, sense, adapter status or target status is
  // written, and the observer is not called.
  entry.result.status = status;
  entry.delivery = Delivery::kRefused;
  aspi::PublishStatus(request.SRB_Status, status);
  return status;
}

// Completes the request now, once its delay has passed, or never, as the faults say.
std::uint32_t Deliver(DelayedCompletions& completions, aspi::ExecScsiCmd& request, LogEntry& entry,
                      Completion completion, const FaultEffect& effect,
                      const StatusObserver& observer) {
  entry.result = completion.result;
  // The result is logged as if delivered, but the request stays pending for good.
  if (effect.never_complete) {
    entry.delivery = Delivery::kNever;
    return aspi::SS_PENDING;
  }
  if (effect.delay) {
    entry.delivery = Delivery::kDelayed;
    entry.delay = *effect.delay;
    // The request is captured by reference, so it must stay in place until its status is
    // published. The observer is copied as it is at scheduling time.
    completions.Schedule(*effect.delay, [&request, completion = std::move(completion), observer] {
      Apply(request, completion, observer);
    });
    return aspi::SS_PENDING;
  }
  Apply(request, completion, observer);
  return completion.result.status;
}

// The device's answer, unless the request's data phase does not fit a command
// that transfers data: the adapter refuses that before the device sees it.
Completion Respond(Device& device, const FaultEffect& effect, const aspi::ExecScsiCmd& request,
                   const LogEntry& entry) {
  // Data flows only when the answer can carry it. A fault sense cannot, and an unsupported command
  // without replacement data ends in invalid-opcode sense, so neither case has its data phase
  // checked.
  const bool transfers = !effect.sense && (effect.data || device.Supports(entry.kind));
  if (transfers && !DataPhaseFits(request, entry.kind)) return HostError(aspi::HASTAT_DO_DU);
  return FromAnswer(device.Respond(effect, {entry.kind, entry.cdb, DataOut(request)}), request.SRB_BufLen);
}

}  // namespace

struct Emulator::Adapter {
  bool answers_inquiry;
  std::uint8_t max_targets;
  std::vector<std::unique_ptr<Device>> devices;
};

Emulator::Emulator(const Config& config) : Emulator(config, std::make_unique<CompletionWorker>()) {}

Emulator::Emulator(const Config& config, DelayedCompletions& completions)
    : Emulator(config, std::unique_ptr<DelayedCompletions>()) {
  // The delegated constructor leaves completions_ null; here it is pointed at the caller's worker,
  // which this emulator does not own.
  completions_ = &completions;
}

Emulator::Emulator(const Config& config, std::unique_ptr<DelayedCompletions> own_completions)
    : reported_adapter_count_(0),
      support_status_(config.support_status),
      completions_(own_completions.get()),
      own_completions_(std::move(own_completions)) {
  // The config is validated again so that a Config built in code meets the same limits as one
  // parsed from JSON.
  Validate(config);
  reported_adapter_count_ =
      config.reported_adapter_count.value_or(static_cast<std::uint8_t>(config.adapters.size()));
  for (const AdapterConfig& adapter : config.adapters) {
    Adapter& added = adapters_.emplace_back(Adapter{adapter.answers_inquiry, adapter.max_targets, {}});
    for (const DeviceConfig& device : adapter.devices) {
      added.devices.push_back(std::make_unique<Device>(device));
    }
  }
}

Emulator::~Emulator() = default;

std::uint32_t Emulator::GetSupportInfo() const {
  // The support status goes in bits 8 to 15 and the adapter count in bits 0 to 7; status 0x01 with
  // 2 adapters gives 0x0102.
  return std::uint32_t{support_status_} << 8 | reported_adapter_count_;
}

std::uint32_t Emulator::SendCommand(void* request) {
  if (request == nullptr) return aspi::SS_INVALID_CMD;
  switch (*static_cast<const std::uint8_t*>(request)) {
    case aspi::SC_HA_INQUIRY:
      return HostAdapterInquiry(request);
    case aspi::SC_GET_DEV_TYPE:
      return GetDeviceType(request);
    case aspi::SC_EXEC_SCSI_CMD:
      return ExecuteCommand(request);
    default: {
      // Byte 1 of a request header is its status, so an unknown command can still be answered.
      auto& status = static_cast<std::uint8_t*>(request)[1];
      aspi::PublishStatus(status, aspi::SS_INVALID_CMD);
      return aspi::SS_INVALID_CMD;
    }
  }
}

std::uint32_t Emulator::HostAdapterInquiry(void* request) const {
  auto& inquiry = *static_cast<aspi::HaInquiry*>(request);
  const Adapter* adapter = FindAdapter(inquiry.SRB_HaId);
  // An adapter that does not answer inquiry looks absent.
  if (adapter == nullptr || !adapter->answers_inquiry) {
    aspi::PublishStatus(inquiry.SRB_Status, aspi::SS_INVALID_HA);
    return aspi::SS_INVALID_HA;
  }
  // The reported count can differ from the number of adapters actually configured.
  inquiry.HA_Count = reported_adapter_count_;
  inquiry.HA_SCSI_ID = kHostScsiId;
  PutText(inquiry.HA_ManagerId, kManagerId);
  PutText(inquiry.HA_Identifier, kAdapterId);
  std::fill(std::begin(inquiry.HA_Unique), std::end(inquiry.HA_Unique), std::uint8_t{0});
  inquiry.HA_Unique[aspi::kHaUniqueMaxTargets] = adapter->max_targets;
  aspi::PublishStatus(inquiry.SRB_Status, aspi::SS_COMP);
  return aspi::SS_COMP;
}

std::uint32_t Emulator::GetDeviceType(void* request) const {
  auto& query = *static_cast<aspi::GetDevType*>(request);
  std::uint8_t status = aspi::SS_INVALID_HA;
  if (FindAdapter(query.SRB_HaId) != nullptr) {
    // Only LUN 0 holds a device; any other LUN reports no device.
    const Device* device = query.SRB_Lun == 0 ? FindDevice(query.SRB_HaId, query.SRB_Target) : nullptr;
    status = device == nullptr ? aspi::SS_NO_DEVICE : aspi::SS_COMP;
    if (device != nullptr) query.SRB_DeviceType = device->peripheral_type();
  }
  aspi::PublishStatus(query.SRB_Status, status);
  return status;
}

std::uint32_t Emulator::ExecuteCommand(void* request_pointer) {
  auto& request = *static_cast<aspi::ExecScsiCmd*>(request_pointer);
  const std::lock_guard lock(mutex_);
  // The entry is built before execution and logged after it, so it carries the result and the
  // delivery mode.
  LogEntry entry = Received(request, log_kept_);
  const std::uint32_t status = Execute(request, entry);
  if (log_kept_) log_.push_back(std::move(entry));
  return status;
}

std::uint32_t Emulator::Execute(aspi::ExecScsiCmd& request, LogEntry& entry) {
  if (FindAdapter(request.SRB_HaId) == nullptr) return Refuse(request, entry, aspi::SS_INVALID_HA);
  Device* device = request.SRB_Lun == 0 ? FindDevice(request.SRB_HaId, request.SRB_Target) : nullptr;
  // Nobody answers the selection.
  if (device == nullptr) {
    // An empty effect delivers the selection timeout at once.
    return Deliver(*completions_, request, entry, HostError(aspi::HASTAT_SEL_TO), {}, status_observer_);
  }

  // Each command that reaches a device is passed to that device's fault list, which gives the
  // effect to apply to this command.
  const FaultEffect effect = device->faults().Receive(entry.kind);
  if (effect.refuse_status) return Refuse(request, entry, *effect.refuse_status);
  // A transport error: the command never reached the device.
  Completion completion = effect.host_status ? HostError(*effect.host_status)
                                             : Respond(*device, effect, request, entry);
  // A status override changes only the status; data, sense and adapter status stay as produced.
  if (effect.status) completion.result.status = *effect.status;
  return Deliver(*completions_, request, entry, std::move(completion), effect, status_observer_);
}

void Emulator::KeepLog() {
  const std::lock_guard lock(mutex_);
  log_kept_ = true;
}

std::vector<LogEntry> Emulator::Log() const {
  const std::lock_guard lock(mutex_);
  return log_;
}

std::vector<LogEntry> Emulator::TakeLog() {
  const std::lock_guard lock(mutex_);
  // Hands over the log and leaves it empty in one locked step, so no entry is lost between reading
  // and clearing.
  return std::exchange(log_, {});
}

void Emulator::ClearLog() {
  const std::lock_guard lock(mutex_);
  log_.clear();
}

std::vector<std::uint8_t> Emulator::CommittedFlash(std::uint8_t adapter, std::uint8_t target) const {
  const std::lock_guard lock(mutex_);
  return DeviceAt(adapter, target).zeb().committed_flash();
}

std::vector<std::uint8_t> Emulator::StagedFlash(std::uint8_t adapter, std::uint8_t target) const {
  const std::lock_guard lock(mutex_);
  return DeviceAt(adapter, target).zeb().staged_flash();
}

std::vector<std::uint8_t> Emulator::VendorBlock(std::uint8_t adapter, std::uint8_t target,
                                                std::uint16_t block) const {
  const std::lock_guard lock(mutex_);
  return DeviceAt(adapter, target).zeb().VendorBlock(block);
}

void Emulator::AddFault(std::uint8_t adapter, std::uint8_t target, const Fault& fault) {
  const std::lock_guard lock(mutex_);
  DeviceAt(adapter, target).faults().Add(fault);
}

void Emulator::ObserveStatusPublished(StatusObserver observer) {
  const std::lock_guard lock(mutex_);
  status_observer_ = std::move(observer);
}

const Emulator::Adapter* Emulator::FindAdapter(std::uint8_t adapter) const {
  // Adapters are numbered by their position in the config.
  return adapter < adapters_.size() ? &adapters_[adapter] : nullptr;
}

Device* Emulator::FindDevice(std::uint8_t adapter, std::uint8_t target) const {
  const Adapter* found = FindAdapter(adapter);
  if (found == nullptr) return nullptr;
  const auto device = std::find_if(found->devices.begin(), found->devices.end(),
                                   [target](const auto& d) { return d->target() == target; });
  return device == found->devices.end() ? nullptr : device->get();
}

Device& Emulator::DeviceAt(std::uint8_t adapter, std::uint8_t target) const {
  Device* device = FindDevice(adapter, target);
  // The inspection methods get out_of_range here for a missing device, and zeb() throws it for a
  // device that is not a ZEB drive.
  if (device == nullptr) throw std::out_of_range("no emulated device at this adapter and target");
  return *device;
}

}  // namespace emu
