#include "run_summary.h"

#include "sim/sha256.h"

namespace sim {

RunSummary::RunSummary(const emu::Config& config, const emu::Emulator& emulator,
                       const os::FakeSystem& system)
    : config_(config),
      emulator_(emulator),
      system_(system),
      flashes_before_(Flashes()),
      files_before_(system.files) {}

std::vector<RunSummary::DriveFlash> RunSummary::Flashes() const {
  std::vector<DriveFlash> flashes;
  for (std::size_t adapter = 0; adapter < config_.adapters.size(); ++adapter) {
    for (const emu::DeviceConfig& device : config_.adapters[adapter].devices) {
      if (!device.zeb) continue;
      const auto number = static_cast<std::uint8_t>(adapter);
      flashes.push_back({number, device.target, emulator_.CommittedFlash(number, device.target)});
    }
  }
  return flashes;
}

void RunSummary::AddTo(Transcript& transcript) const {
  // The flash is hashed once, for the line; whether it changed is a byte comparison.
  const std::vector<DriveFlash> flashes = Flashes();
  for (std::size_t i = 0; i < flashes.size(); ++i) {
    transcript.Add("flash", {{"adapter", flashes[i].adapter},
                             {"target", flashes[i].target},
                             {"sha256", Sha256Hex(flashes[i].bytes)},
                             {"changed", flashes[i].bytes != flashes_before_[i].bytes}});
  }
  // A path counts as existing until its first deletion; the manager's release
  // must come before the deletion of its file.
  std::set<std::string, std::less<>> existing = files_before_;
  bool released = false;
  for (const std::string& call : system_.calls) {
    if (call.starts_with(os::FakeSystem::kFreeCall)) released = true;
    if (!call.starts_with(os::FakeSystem::kDeleteCall)) continue;
    const std::string path = call.substr(os::FakeSystem::kDeleteCall.size());
    transcript.Add("file_deleted", {{"path", path},
                                    {"existed", existing.erase(path) == 1},
                                    {"after_release", released}});
  }
  transcript.Add("aspi_library",
                 {{"loads", system_.load_requests}, {"releases", system_.freed_libraries.size()}});
  transcript.Add("restart", {{"requested", system_.restart_requests > 0},
                             {"shutdown_privilege_requested", system_.privilege_requests > 0}});
  transcript.Add("sleep_inhibition", {{"requested", system_.shutdown_inhibitions.size()},
                                      {"held_at_end", system_.shutdown_inhibitors_held}});
}

}  // namespace sim
