/*
 * Performs the ASPI manager's placement for one start. StartWithAspiManager first looks for a
 * running instance, then calls PlaceAspiManager. That either leaves the system's layer alone or
 * unpacks the carried manager into a private directory. The program runs while the returned
 * placement lives.
 */
#include "os/stub/packaging_stub.h"

#include "os/windows_api.h"
#include "transport/discovery.h"

namespace os::stub {

std::span<const std::uint8_t> CarriedAspiManager() {
  HRSRC const resource = FindResourceA(nullptr, "WNASPI32", RT_RCDATA);
  // A null module stands for the program file itself.
  HGLOBAL const loaded = resource == nullptr ? nullptr : LoadResource(nullptr, resource);
  const void* bytes = loaded == nullptr ? nullptr : LockResource(loaded);
  if (bytes == nullptr) return {};
  return {static_cast<const std::uint8_t*>(bytes), SizeofResource(nullptr, resource)};
}

Placement PlaceAspiManager(const VersionInfo& version, std::span<const std::uint8_t> compressed) {
  Placement placement;
  if (transport::UsesSystemDirectory(version)) {
    placement.kind = Placement::Kind::kSystemAspiLayer;
    return placement;
  }
  const std::vector<std::uint8_t> library = Unpack(compressed);
  if (library.empty()) {
    placement.failure = "the ASPI manager carried in the program file is damaged";
    return placement;
  }
  // When Create fails, kind stays kFailed and Create has set failure.
  placement.directory = PrivateAspiDirectory::Create(library, placement.failure);
  if (placement.directory) placement.kind = Placement::Kind::kPrivateDirectory;
  return placement;
}

int StartWithAspiManager(System& system, std::string_view title, std::span<const std::uint8_t> compressed,
                         const std::function<int()>& run_program,
                         const std::function<void(const std::string&)>& report_failure) {
  if (system.ActivateRunningInstance(title)) return 0;
  const Placement placement = PlaceAspiManager(system.GetVersion(), compressed);
  if (placement.kind == Placement::Kind::kFailed) {
    report_failure(placement.failure);
    return 1;
  }
  // placement is destroyed only after run_program returns, so the private directory stays current
  // for the whole run.
  return run_program();
}

}  // namespace os::stub
