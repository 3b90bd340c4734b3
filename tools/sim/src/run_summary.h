// What a run left behind on the system, for the transcript's last lines: the
// files deleted, the ASPI manager's loads and releases, the restart and sleep
// requests.
#pragma once

#include <set>
#include <string>

#include "os/fake_system.h"
#include "transcript.h"

namespace sim {

class RunSummary {
 public:
  // Takes the picture before the run.
  explicit RunSummary(const os::FakeSystem& system);

  void AddTo(Transcript& transcript) const;

 private:
  const os::FakeSystem& system_;
  std::set<std::string, std::less<>> files_before_;
};

}  // namespace sim
