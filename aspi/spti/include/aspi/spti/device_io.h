// The seam between the SPTI manager and Windows: opening a device by its path and
// DeviceIoControl on the open handle. Win32DeviceSystem makes the real calls;
// tests replay recorded answers through it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace aspi::spti {

// One open device.
class DeviceHandle {
 public:
  virtual ~DeviceHandle() = default;
  // DeviceIoControl: 0 when it succeeded, else the Win32 error code.
  virtual std::uint32_t Control(std::uint32_t code, void* in, std::uint32_t in_size, void* out,
                                std::uint32_t out_size) = 0;
};

struct OpenedHandle {
  std::unique_ptr<DeviceHandle> handle;  // null when the open failed
  std::uint32_t error = 0;               // the Win32 error code then
};

class DeviceSystem {
 public:
  enum class Access {
    kQuery,     // no read or write access: enough to ask for the device's address
    kCommands,  // read and write access, as SCSI pass-through needs
  };

  virtual ~DeviceSystem() = default;
  // Opens a device path such as \\.\CdRom0, sharing it with the system's own
  // users of the drive (Explorer, AutoPlay).
  virtual OpenedHandle Open(const std::string& path, Access access) = 0;
};

// The real calls: CreateFileA and DeviceIoControl.
class Win32DeviceSystem final : public DeviceSystem {
 public:
  OpenedHandle Open(const std::string& path, Access access) override;
};

}  // namespace aspi::spti
