/*
 * RecordedHandle stands for one open handle to a RecordedDevice: it counts itself in open_handles
 * while it lives and sends the three control codes it knows to the address, lock and pass-through
 * handlers, each of which logs into the device. RecordedDevices::Open looks the path up in the
 * shared map, logs the access asked for, and hands out such a handle unless the device is set to
 * fail opening.
 */
#include "recorded_devices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace aspi::spti::testing {
namespace {

class RecordedHandle final : public DeviceHandle {
 public:
  // The handle keeps a reference into the caller's map, so the map has to outlive every handle.
  RecordedHandle(RecordedDevice& device, DeviceSystem::Access access) : device_(device), access_(access) {
    ++device_.open_handles;
  }
  ~RecordedHandle() override { --device_.open_handles; }

  std::uint32_t Control(std::uint32_t code, void* in, std::uint32_t in_size, void* out,
                        std::uint32_t out_size) override {
    if (code == IOCTL_SCSI_GET_ADDRESS) return GetAddress(out, out_size);
    if (code == kIoctlCdromExclusiveAccess) return Lock(in, in_size);
    if (code == IOCTL_SCSI_PASS_THROUGH_DIRECT) return PassThrough(in, in_size, out, out_size);
    ADD_FAILURE() << "unexpected control code " << std::hex << code;
    return ERROR_INVALID_FUNCTION;
  }

 private:
  std::uint32_t GetAddress(void* out, std::uint32_t out_size) {
    if (!device_.address) return ERROR_INVALID_FUNCTION;
    EXPECT_GE(out_size, sizeof(SCSI_ADDRESS));
    std::memcpy(out, &*device_.address, sizeof(SCSI_ADDRESS));
    return 0;
  }

  std::uint32_t Lock(void* in, std::uint32_t in_size) {
    // A handle opened only for queries fails the test here, as it does for pass-through.
    EXPECT_EQ(access_, DeviceSystem::Access::kCommands) << "the lock needs read and write access";
    EXPECT_EQ(in_size, sizeof(CdromExclusiveLock));
    CdromExclusiveLock lock{};
    std::memcpy(&lock, in, sizeof(lock));
    device_.locks.push_back(lock);
    return device_.lock_error;
  }

  std::uint32_t PassThrough(void* in, std::uint32_t in_size, void* out, std::uint32_t out_size) {
    EXPECT_EQ(access_, DeviceSystem::Access::kCommands) << "pass-through needs read and write access";
    // The direct pass-through is expected to use one buffer for in and out, with the sense area
    // lying inside it at SenseInfoOffset.
    EXPECT_EQ(in, out);
    EXPECT_EQ(in_size, out_size);
    auto& sptd = *static_cast<SCSI_PASS_THROUGH_DIRECT*>(in);
    // The request is logged before an answer is looked for, so a command with no answer still
    // shows up in sent.
    device_.sent.push_back({sptd, in_size, Bytes(sptd.Cdb, sptd.Cdb + sptd.CdbLength)});
    if (device_.answers.empty()) {
      ADD_FAILURE() << "the drive got a command it has no answer for";
      return ERROR_IO_DEVICE;
    }
    const RecordedAnswer answer = device_.answers.front();
    device_.answers.pop_front();
    auto* data = static_cast<std::uint8_t*>(sptd.DataBuffer);
    // At most DataTransferLength bytes are copied: a 36-byte answer to a 30-byte request writes
    // 30, and the rest of the buffer is left untouched.
    std::copy_n(answer.data.begin(), std::min<std::size_t>(answer.data.size(), sptd.DataTransferLength), data);
    auto* sense = static_cast<std::uint8_t*>(in) + sptd.SenseInfoOffset;
    const std::size_t sense_length = std::min<std::size_t>(answer.sense.size(), sptd.SenseInfoLength);
    EXPECT_LE(sptd.SenseInfoOffset + sptd.SenseInfoLength, in_size) << "the sense area lies in the buffer";
    std::copy_n(answer.sense.begin(), sense_length, sense);
    // SenseInfoLength is set to the bytes actually given, for example 18 when the area holds more.
    sptd.SenseInfoLength = static_cast<UCHAR>(sense_length);
    sptd.ScsiStatus = answer.scsi_status;
    // Without a transferred value the length stays as sent, so the manager sees a full transfer.
    if (answer.transferred) sptd.DataTransferLength = *answer.transferred;
    return answer.error;
  }

  RecordedDevice& device_;
  DeviceSystem::Access access_;
};

}  // namespace

SCSI_ADDRESS Address(unsigned port, unsigned path, unsigned target, unsigned lun) {
  SCSI_ADDRESS address{};
  address.Length = sizeof(address);
  address.PortNumber = static_cast<UCHAR>(port);
  address.PathId = static_cast<UCHAR>(path);
  address.TargetId = static_cast<UCHAR>(target);
  address.Lun = static_cast<UCHAR>(lun);
  return address;
}

OpenedHandle RecordedDevices::Open(const std::string& path, Access access) {
  const auto found = devices_.find(path);
  // An unknown path is not logged anywhere.
  if (found == devices_.end()) return {nullptr, ERROR_FILE_NOT_FOUND};
  RecordedDevice& device = found->second;
  // The access is logged even when the open then fails.
  device.opens.push_back(access);
  if (device.open_error != 0) return {nullptr, device.open_error};
  return {std::make_unique<RecordedHandle>(device, access), 0};
}

}  // namespace aspi::spti::testing
