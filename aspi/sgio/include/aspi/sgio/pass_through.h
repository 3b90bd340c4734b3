// The seam between the manager and the kernel: one open device that executes one
// SCSI command at a time. The sg driver implements it for real drives; tests replay
// recorded answers through it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>

namespace aspi::sgio {

enum class DataDirection { kNone, kIn, kOut };

struct PassThroughRequest {
  std::span<const std::uint8_t> cdb;
  DataDirection direction = DataDirection::kNone;
  std::span<std::uint8_t> data;   // empty when direction is kNone
  std::span<std::uint8_t> sense;  // room for the sense data the device returns
  std::chrono::milliseconds timeout{0};
};

// What the kernel reported, before any interpretation.
struct PassThroughResult {
  int os_error = 0;  // errno when the request did not reach the device, else 0
  std::uint8_t scsi_status = 0;
  std::uint16_t host_status = 0;
  std::uint16_t driver_status = 0;
  std::int32_t residual = 0;       // bytes of `data` not transferred
  std::size_t sense_length = 0;    // bytes written into `sense`
};

class ScsiDevice {
 public:
  virtual ~ScsiDevice() = default;
  virtual PassThroughResult Execute(const PassThroughRequest& request) = 0;
};

struct OpenResult {
  std::unique_ptr<ScsiDevice> device;  // null when the open failed
  int os_error = 0;
};

class DeviceOpener {
 public:
  virtual ~DeviceOpener() = default;
  // Opens the node for exclusive use; the device stays held until it is destroyed.
  virtual OpenResult Open(const std::filesystem::path& node) = 0;
};

}  // namespace aspi::sgio
