#include "run_summary.h"

namespace sim {

RunSummary::RunSummary(const os::FakeSystem& system) : system_(system), files_before_(system.files) {}

void RunSummary::AddTo(Transcript& transcript) const {
  // A path counts as existing until its first deletion.
  std::set<std::string, std::less<>> existing = files_before_;
  for (const std::string& path : system_.delete_requests) {
    transcript.Add("file_deleted", {{"path", path}, {"existed", existing.erase(path) == 1}});
  }
  transcript.Add("aspi_library",
                 {{"loads", system_.load_requests}, {"releases", system_.freed_libraries.size()}});
  transcript.Add("restart", {{"requested", system_.restart_requests > 0},
                             {"shutdown_privilege_requested", system_.privilege_requests > 0}});
  transcript.Add("sleep_inhibition", {{"requested", system_.sleep_inhibitions.size()},
                                      {"held_at_end", system_.sleep_inhibitors_held}});
}

}  // namespace sim
