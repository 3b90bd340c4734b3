// Single instance on Windows: a top-level window with the application's title
// marks a running instance; a later start brings that instance forward itself.
#include "os/windows_api.h"

#include <string>

#include "os/win32_system.h"

namespace os {

bool Win32System::ActivateRunningInstance(std::string_view title) {
  const std::string caption(title);
  HWND const found = FindWindowA(nullptr, caption.c_str());
  if (found == nullptr) return false;
  // The owned window used last: a dialog, a main window or a message box.
  HWND const last_active = GetLastActivePopup(found);
  if (IsIconic(found)) ShowWindow(found, SW_RESTORE);
  SetForegroundWindow(last_active);
  return true;
}

std::unique_ptr<InstanceMarker> Win32System::MarkRunningInstance(std::string_view,
                                                                 std::function<void()>) {
  return std::make_unique<InstanceMarker>();
}

}  // namespace os
