// Whether a SIGTSTP may stop the program now: not while a firmware write runs.
// Signals belong to the whole process, so this is the process's one count.
#pragma once

namespace os::stop_hold {

// Held while an object of this class lives.
class Hold {
 public:
  Hold();
  ~Hold();
  Hold(const Hold&) = delete;
  Hold& operator=(const Hold&) = delete;
};

bool Held();

}  // namespace os::stop_hold
