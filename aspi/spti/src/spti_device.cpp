#include "aspi/spti/spti_device.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "aspi/spti/ioctl.h"

namespace aspi::spti {
namespace {

using pass_through::DataDirection;
using pass_through::Delivery;
using pass_through::PassThroughRequest;

// The name the CD-ROM class driver shows as the holder of the lock.
constexpr std::string_view kLockCaller = "ZEB Ondrel";
// How a drive that another program holds locked reads to the manager.
constexpr std::uint32_t kLockedByAnother = ERROR_BUSY;
// A device removed while it was open (winerror.h of mingw-w64 lacks the name).
constexpr std::uint32_t kErrorNoSuchDevice = 433;

bool IsGone(std::uint32_t error) {
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_DEV_NOT_EXIST ||
         error == kErrorNoSuchDevice;
}

// The failures of DeviceIoControl that say how the command went at the adapter;
// every other one means it did not reach the drive.
std::optional<Delivery> DeliveryOfError(std::uint32_t error) {
  switch (error) {
    case ERROR_SEM_TIMEOUT:
    case ERROR_TIMEOUT:
      return Delivery::kTimedOut;
    case ERROR_DEVICE_NOT_CONNECTED:
      return Delivery::kUnreachable;
    case ERROR_IO_DEVICE:
      return Delivery::kFailed;
    default:
      return std::nullopt;
  }
}

UCHAR SptiDirection(DataDirection direction) {
  switch (direction) {
    case DataDirection::kIn:
      return SCSI_IOCTL_DATA_IN;
    case DataDirection::kOut:
      return SCSI_IOCTL_DATA_OUT;
    case DataDirection::kNone:
      break;
  }
  return SCSI_IOCTL_DATA_UNSPECIFIED;
}

// Whole seconds, never shorter than asked for.
ULONG TimeoutSeconds(std::chrono::milliseconds timeout) {
  return static_cast<ULONG>((timeout.count() + 999) / 1000);
}

class SptiDevice final : public pass_through::ScsiDevice {
 public:
  explicit SptiDevice(std::unique_ptr<DeviceHandle> handle) : handle_(std::move(handle)) {}

  PassThroughResult Execute(const PassThroughRequest& request) override {
    SptdWithSense block{};
    SCSI_PASS_THROUGH_DIRECT& sptd = block.sptd;
    sptd.Length = sizeof(sptd);
    sptd.CdbLength = static_cast<UCHAR>(std::min(request.cdb.size(), sizeof(sptd.Cdb)));
    std::copy_n(request.cdb.begin(), sptd.CdbLength, sptd.Cdb);
    sptd.DataIn = SptiDirection(request.direction);
    sptd.DataTransferLength = static_cast<ULONG>(request.data.size());
    sptd.DataBuffer = request.data.empty() ? nullptr : request.data.data();
    sptd.SenseInfoLength = static_cast<UCHAR>(std::min(request.sense.size(), kSptdSenseRoom));
    sptd.SenseInfoOffset = offsetof(SptdWithSense, sense);
    sptd.TimeOutValue = TimeoutSeconds(request.timeout);

    const SptiReport report{
        .error = handle_->Control(IOCTL_SCSI_PASS_THROUGH_DIRECT, &block, sizeof(block), &block, sizeof(block)),
        .scsi_status = sptd.ScsiStatus,
        .requested = static_cast<std::uint32_t>(request.data.size()),
        .transferred = sptd.DataTransferLength,
        .sense_length = std::min<std::size_t>(sptd.SenseInfoLength, request.sense.size()),
    };
    std::copy_n(block.sense, std::min(report.sense_length, kSptdSenseRoom), request.sense.begin());
    return FromSpti(report);
  }

 private:
  std::unique_ptr<DeviceHandle> handle_;
};

// 0 when this handle now holds the drive for itself, or when the driver offers no
// exclusive access (then the drive is used as it is); the Win32 error otherwise.
std::uint32_t LockForThisProcess(DeviceHandle& handle) {
  CdromExclusiveLock lock{};
  lock.request_type = kExclusiveAccessLockDevice;
  lock.flags = kCdromLockIgnoreVolume;
  std::copy(kLockCaller.begin(), kLockCaller.end(), lock.caller_name);
  const std::uint32_t error = handle.Control(kIoctlCdromExclusiveAccess, &lock, sizeof(lock), nullptr, 0);
  if (error == ERROR_INVALID_FUNCTION || error == ERROR_NOT_SUPPORTED) return 0;
  // The class driver refuses a second lock with access denied: another program holds it.
  return error == ERROR_ACCESS_DENIED ? kLockedByAnother : error;
}

}  // namespace

PassThroughResult FromSpti(const SptiReport& report) {
  if (report.error != 0) {
    if (const std::optional<Delivery> delivery = DeliveryOfError(report.error)) {
      return PassThroughResult{.delivery = *delivery};
    }
    return PassThroughResult{.os_error = FromWin32Error(report.error)};
  }
  const std::uint32_t transferred = std::min(report.transferred, report.requested);
  return PassThroughResult{
      .delivery = Delivery::kDelivered,
      .scsi_status = report.scsi_status,
      .residual = static_cast<std::int32_t>(report.requested - transferred),
      .sense_length = report.sense_length,
  };
}

OsError FromWin32Error(std::uint32_t error) {
  return OsError{static_cast<int>(error), IsGone(error)};
}

pass_through::OpenResult SptiOpener::Open(const std::filesystem::path& node) {
  OpenedHandle opened = system_.Open(node.string(), DeviceSystem::Access::kCommands);
  if (!opened.handle) return {nullptr, FromWin32Error(opened.error)};
  if (const std::uint32_t error = LockForThisProcess(*opened.handle); error != 0) {
    return {nullptr, FromWin32Error(error)};
  }
  return {std::make_unique<SptiDevice>(std::move(opened.handle)), {}};
}

std::string SptiOpener::Explain(const OsError& error) const {
  if (error.device_gone) return "has gone away";
  switch (error.code) {
    case kLockedByAnother:
    case ERROR_SHARING_VIOLATION:
      return "is in use by another program; its commands fail until that program lets go of it";
    case ERROR_ACCESS_DENIED:
      return "cannot be opened for reading and writing; run the program as an administrator";
    default:
      return "cannot be used: Windows error " + std::to_string(error.code);
  }
}

}  // namespace aspi::spti
