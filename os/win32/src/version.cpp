#include "os/windows_api.h"

#include "os/win32_system.h"

namespace os {

static_assert(sizeof(OSVERSIONINFOA) == 148, "the size the program passes to GetVersionExA");

// The result of GetVersionExA is not examined: a failed query reads as version 0.
VersionInfo Win32System::GetVersion() {
  OSVERSIONINFOA info{};
  info.dwOSVersionInfoSize = sizeof(info);
  GetVersionExA(&info);
  return VersionInfo{.major = info.dwMajorVersion,
                     .minor = info.dwMinorVersion,
                     .build = info.dwBuildNumber,
                     .platform_id = info.dwPlatformId};
}

}  // namespace os
