/*
 * Answers ASPI requests against a fixed device map. Send reads the command code from the request's
 * first byte, dispatches to the matching Answer, and publishes the resulting status into the
 * request's SRB_Status before returning it. Each CD-ROM-type device gets a HeldDrive, keyed by its
 * node name under dev_root and created at construction. Inquiry and device-type requests are
 * answered for every mapped device, while SCSI commands are refused for other device types.
 */
#include "aspi/pass_through/manager.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <utility>

#include "aspi/pass_through/exec_scsi_cmd.h"

namespace aspi::pass_through {
namespace {

// The id an initiator traditionally takes on a parallel SCSI bus.
constexpr std::uint8_t kInitiatorId = 7;

// Fills the whole field with spaces and then copies the text over it, cutting any text longer than
// the field.
void CopyPadded(std::span<std::uint8_t> field, std::string_view text) {
  std::fill(field.begin(), field.end(), static_cast<std::uint8_t>(' '));
  std::copy_n(text.begin(), std::min(text.size(), field.size()), field.begin());
}

}  // namespace

Manager::Manager(std::string_view manager_id, DeviceMap map, const std::filesystem::path& dev_root,
                 std::unique_ptr<DeviceOpener> opener, std::ostream& diagnostics)
    : manager_id_(manager_id), map_(std::move(map)), opener_(std::move(opener)) {
  for (const auto& mapped : map_.Devices()) {
    if (mapped.device.peripheral_type != DTYPE_CDROM) continue;
    drives_.try_emplace(mapped.device.name, dev_root / mapped.device.name, *opener_, diagnostics);
  }
}

std::uint32_t Manager::SupportInfo() const {
  // The adapter count goes in the low byte and kSupportInfoReady in the byte above; 2 adapters
  // give (kSupportInfoReady << 8) | 2.
  return static_cast<std::uint32_t>(kSupportInfoReady << 8) | map_.AdapterCount();
}

std::uint32_t Manager::Send(void* request) {
  if (request == nullptr) return SS_INVALID_CMD;
  switch (*static_cast<const std::uint8_t*>(request)) {
    case SC_HA_INQUIRY:
      return Complete<HaInquiry>(request);
    case SC_GET_DEV_TYPE:
      return Complete<GetDevType>(request);
    case SC_EXEC_SCSI_CMD:
      return Complete<ExecScsiCmd>(request);
    default:
      // An unknown command still has SS_INVALID_CMD published, with the request read through the
      // HaInquiry layout.
      PublishStatus(static_cast<HaInquiry*>(request)->SRB_Status, SS_INVALID_CMD);
      return SS_INVALID_CMD;
  }
}

template <class Request>
std::uint32_t Manager::Complete(void* raw) {
  auto& request = *static_cast<Request*>(raw);
  const std::uint8_t status = Answer(request);
  PublishStatus(request.SRB_Status, status);
  return status;
}

std::uint8_t Manager::Locate(std::uint8_t adapter, std::uint8_t target, std::uint8_t lun,
                             const MappedDevice*& found) const {
  // An adapter number past the map gives SS_INVALID_HA; a LUN other than 0 or an unmapped target
  // gives SS_NO_DEVICE and leaves found null.
  if (adapter >= map_.AdapterCount()) return SS_INVALID_HA;
  found = lun == 0 ? map_.Find(adapter, target) : nullptr;
  return found != nullptr ? SS_COMP : SS_NO_DEVICE;
}

std::uint8_t Manager::Answer(HaInquiry& request) const {
  if (request.SRB_HaId >= map_.AdapterCount()) return SS_INVALID_HA;
  request.HA_Count = map_.AdapterCount();
  request.HA_SCSI_ID = kInitiatorId;
  CopyPadded(request.HA_ManagerId, manager_id_);
  CopyPadded(request.HA_Identifier, map_.AdapterDriver(request.SRB_HaId));
  request.HA_Unique[kHaUniqueMaxTargets] = map_.TargetsPerAdapter();
  return SS_COMP;
}

std::uint8_t Manager::Answer(GetDevType& request) const {
  const MappedDevice* found = nullptr;
  const std::uint8_t status = Locate(request.SRB_HaId, request.SRB_Target, request.SRB_Lun, found);
  if (status == SS_COMP) request.SRB_DeviceType = found->device.peripheral_type;
  return status;
}

std::uint8_t Manager::Answer(ExecScsiCmd& request) {
  const MappedDevice* found = nullptr;
  const std::uint8_t status = Locate(request.SRB_HaId, request.SRB_Target, request.SRB_Lun, found);
  if (status != SS_COMP) return status;
  // Commands go only to CD-ROM class drives, never to a disk that shares the adapter.
  const auto drive = drives_.find(found->device.name);
  if (drive == drives_.end()) return SS_NO_DEVICE;
  // The device is located before the request's shape is checked, so a bad address is reported
  // ahead of a malformed request.
  if (!IsWellFormed(request)) return SS_ERR;
  return ExecuteScsiCommand(request, drive->second);
}

}  // namespace aspi::pass_through
