/*
 * Loads the ASPI manager from the path AspiLibraryPath picks, resolves its two entry points,
 * checks its support information, and scans adapters and then devices. ReleaseAspi undoes this and
 * clears the handle and both pointers. It frees the library only when no request was abandoned.
 */
#include <optional>

#include "transport/discovery.h"

namespace transport {
namespace {

// The support information's low byte counts the adapters, the next one is its status.
constexpr std::uint8_t AdapterCountOf(std::uint32_t support_info) {
  // Support information 0x0102 gives 2 adapters and status 0x01.
  return static_cast<std::uint8_t>(support_info);
}
constexpr std::uint8_t StatusOf(std::uint32_t support_info) {
  return static_cast<std::uint8_t>(support_info >> 8);
}

// Resolves both entry points, or neither.
bool ResolveEntryPoints(Transport& transport) {
  os::System& system = transport.System();
  void* get_support_info = system.GetProcAddress(transport.AspiModule, aspi::kGetSupportInfoName);
  void* send_command = system.GetProcAddress(transport.AspiModule, aspi::kSendCommandName);
  // When either lookup fails, neither pointer is stored, and both stay as they were.
  if (get_support_info == nullptr || send_command == nullptr) return false;
  transport.GetASPI32SupportInfo = reinterpret_cast<aspi::GetSupportInfoFn>(get_support_info);
  transport.SendASPI32Command = reinterpret_cast<aspi::SendCommandFn>(send_command);
  return true;
}

}  // namespace

bool InitAspi(Transport& transport) {
  const std::optional<std::string> path = AspiLibraryPath(transport);
  if (!path) return false;
  // The handle is kept even when a later step fails, so the library stays loaded for ReleaseAspi.
  transport.AspiModule = transport.System().LoadLibrary(*path);
  if (transport.AspiModule == nullptr || !ResolveEntryPoints(transport)) return false;

  const std::uint32_t support_info = transport.GetASPI32SupportInfo();
  const std::uint8_t adapter_count = AdapterCountOf(support_info);
  // Zero adapters fails even when the status is ready.
  if (adapter_count == 0 || StatusOf(support_info) != aspi::kSupportInfoReady) return false;
  // Devices are scanned only after the adapter scan succeeds.
  return ScanHostAdapters(transport, adapter_count) && ScanDevices(transport, adapter_count);
}

void ReleaseAspi(Transport& transport) {
  if (transport.AspiModule == nullptr) return;
  // A manager still working on an abandoned request keeps its code loaded.
  if (!transport.RequestAbandoned()) transport.System().FreeLibrary(transport.AspiModule);
  // With the handle and entry points null, ExecuteRequest refuses every later command.
  transport.AspiModule = nullptr;
  transport.GetASPI32SupportInfo = nullptr;
  transport.SendASPI32Command = nullptr;
}

}  // namespace transport
