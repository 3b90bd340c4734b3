// CD-ROM devices that answer the SPTI manager's Windows calls from recordings:
// what opening them does, their SCSI address, the exclusive lock, and the
// pass-through answers in order. Every call that reaches them is recorded.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "aspi/spti/device_io.h"
#include "aspi/spti/ioctl.h"

namespace aspi::spti::testing {

using Bytes = std::vector<std::uint8_t>;

// What Windows answered to one IOCTL_SCSI_PASS_THROUGH_DIRECT.
struct RecordedAnswer {
  std::uint32_t error = 0;  // of DeviceIoControl
  std::uint8_t scsi_status = 0;
  std::optional<std::uint32_t> transferred{};  // DataTransferLength returned; as sent when empty
  Bytes data{};                                // what lands in the data buffer
  Bytes sense{};                               // what lands in the sense area
};

// One pass-through request as the device got it.
struct SentRequest {
  SCSI_PASS_THROUGH_DIRECT sptd;
  std::uint32_t buffer_size;  // the size of the buffer around the request
  Bytes cdb;
};

struct RecordedDevice {
  std::uint32_t open_error = 0;
  std::optional<SCSI_ADDRESS> address;  // none: IOCTL_SCSI_GET_ADDRESS fails
  std::uint32_t lock_error = 0;
  std::deque<RecordedAnswer> answers{};

  // What happened to it.
  std::vector<DeviceSystem::Access> opens{};
  std::vector<CdromExclusiveLock> locks{};
  std::vector<SentRequest> sent{};
  int open_handles = 0;
};

SCSI_ADDRESS Address(unsigned port, unsigned path, unsigned target, unsigned lun = 0);

// Devices by path (\\.\CdRom0, ...); paths without a device do not exist.
class RecordedDevices final : public DeviceSystem {
 public:
  explicit RecordedDevices(std::map<std::string, RecordedDevice>& devices) : devices_(devices) {}
  OpenedHandle Open(const std::string& path, Access access) override;

 private:
  std::map<std::string, RecordedDevice>& devices_;
};

}  // namespace aspi::spti::testing
