/*
 * Turns the fake system's call log and counters into the transcript's closing events. The
 * constructor copies the set of files that exist before the run, and AddTo replays the recorded
 * calls in order once the program has finished. It reports each deletion, whether the file existed
 * and whether the library had been freed before it. The FakeSystem is held by reference and must
 * outlive the summary.
 */
#include "run_summary.h"

namespace sim {

RunSummary::RunSummary(const os::FakeSystem& system) : system_(system), files_before_(system.files) {}

void RunSummary::AddTo(Transcript& transcript) const {
  // A path counts as existing until its first deletion; the manager's release
  // must come before the deletion of its file.
  std::set<std::string, std::less<>> existing = files_before_;
  bool released = false;
  for (const std::string& call : system_.calls) {
    if (call.starts_with(os::FakeSystem::kFreeCall)) released = true;
    if (!call.starts_with(os::FakeSystem::kDeleteCall)) continue;
    const std::string path = call.substr(os::FakeSystem::kDeleteCall.size());
    // erase returns 1 only for the first deletion of a path that existed, so deleting the same
    // file twice reports existed false the second time.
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
