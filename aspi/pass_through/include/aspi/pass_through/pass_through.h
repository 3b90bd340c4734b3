// The seam between an ASPI manager and the system's SCSI pass-through: one open
// device that executes one SCSI command at a time. SG_IO (Linux) and SCSI
// pass-through (Windows) implement it for real drives; tests replay recorded
// answers through it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>

namespace aspi::pass_through {

enum class DataDirection { kNone, kIn, kOut };

struct PassThroughRequest {
  std::span<const std::uint8_t> cdb;
  DataDirection direction = DataDirection::kNone;
  std::span<std::uint8_t> data;   // empty when direction is kNone
  std::span<std::uint8_t> sense;  // room for the sense data the device returns
  std::chrono::milliseconds timeout{0};
};

// A system call that failed, so that the request never reached the device: the
// system's own error number (errno, or a Win32 error code), and whether it means
// that the device has gone away.
struct OsError {
  int code = 0;  // 0: no failure
  bool device_gone = false;

  explicit operator bool() const { return code != 0; }
};

// How the adapter and its driver saw the command through, apart from the
// target's own status.
enum class Delivery {
  kDelivered,    // no adapter or driver error: scsi_status is the target's answer
  kTimedOut,     // the adapter or the driver gave up waiting and aborted the command
  kUnreachable,  // the target did not answer the adapter (selection failed)
  kFailed,       // any other adapter or driver error
};

// What the system reported, in the terms every platform shares.
struct PassThroughResult {
  OsError os_error{};
  Delivery delivery = Delivery::kDelivered;
  std::uint8_t scsi_status = 0;
  std::int32_t residual = 0;     // bytes of `data` not transferred
  std::size_t sense_length = 0;  // bytes written into `sense`
};

class ScsiDevice {
 public:
  virtual ~ScsiDevice() = default;
  virtual PassThroughResult Execute(const PassThroughRequest& request) = 0;
};

struct OpenResult {
  std::unique_ptr<ScsiDevice> device;  // null when the open failed
  OsError os_error{};
};

class DeviceOpener {
 public:
  virtual ~DeviceOpener() = default;
  // Opens the node for exclusive use; the device stays held until it is destroyed.
  virtual OpenResult Open(const std::filesystem::path& node) = 0;
  // What a failed open or command means to the user, in words that follow the
  // node's name ("is in use by another program; ...").
  virtual std::string Explain(const OsError& error) const = 0;
};

}  // namespace aspi::pass_through
