/*
 * Lets the process restart Windows. EnableShutdownPrivilege must succeed first, because
 * ExitWindowsEx refuses a reboot without the shutdown privilege. RequestRestart then forces the
 * reboot, closing programs without waiting for them.
 */
#include "os/windows_api.h"

#include "os/scoped_handle.h"
#include "os/win32_system.h"

namespace os {

bool Win32System::EnableShutdownPrivilege() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token)) return false;
  // owned closes the token on every return below.
  const ScopedHandle owned(token);
  TOKEN_PRIVILEGES privileges{};
  if (!LookupPrivilegeValueA(nullptr, "SeShutdownPrivilege", &privileges.Privileges[0].Luid)) return false;
  privileges.PrivilegeCount = 1;
  privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
  // Succeeds also when the token lacks the privilege, and then says so.
  if (!AdjustTokenPrivileges(owned.get(), FALSE, &privileges, 0, nullptr, nullptr)) return false;
  return GetLastError() != ERROR_NOT_ALL_ASSIGNED;
}

bool Win32System::RequestRestart() { return ExitWindowsEx(EWX_REBOOT | EWX_FORCE, 0) != 0; }

}  // namespace os
