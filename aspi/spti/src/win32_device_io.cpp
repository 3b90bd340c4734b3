/*
 * Implements the device seam with real Win32 calls. Open maps the access kind to CreateFileA
 * rights, and each handle wraps DeviceIoControl and closes itself when destroyed.
 */
#include "aspi/spti/device_io.h"
#include "aspi/spti/ioctl.h"

namespace aspi::spti {
namespace {

class Win32DeviceHandle final : public DeviceHandle {
 public:
  explicit Win32DeviceHandle(HANDLE handle) : handle_(handle) {}
  ~Win32DeviceHandle() override { CloseHandle(handle_); }
  // Copying is deleted so that only one owner ever closes the handle.
  Win32DeviceHandle(const Win32DeviceHandle&) = delete;
  Win32DeviceHandle& operator=(const Win32DeviceHandle&) = delete;

  std::uint32_t Control(std::uint32_t code, void* in, std::uint32_t in_size, void* out,
                        std::uint32_t out_size) override {
    DWORD returned = 0;
    // The returned byte count is dropped; callers read results from their own out buffers.
    if (DeviceIoControl(handle_, code, in, in_size, out, out_size, &returned, nullptr)) return 0;
    return GetLastError();
  }

 private:
  HANDLE handle_;
};

}  // namespace

OpenedHandle Win32DeviceSystem::Open(const std::string& path, Access access) {
  const DWORD rights = access == Access::kCommands ? GENERIC_READ | GENERIC_WRITE : 0;
  HANDLE const handle = CreateFileA(path.c_str(), rights, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  // On failure the error is read with GetLastError right away, before another call can change it.
  if (handle == INVALID_HANDLE_VALUE) return {nullptr, GetLastError()};
  return {std::make_unique<Win32DeviceHandle>(handle), 0};
}

}  // namespace aspi::spti
