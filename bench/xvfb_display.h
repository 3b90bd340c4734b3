// A virtual X display of our own for the length of a benchmark: Xvfb on a free
// display number, which it names once it is ready.
#pragma once

#include <string>
#include <sys/types.h>

namespace bench {

class XvfbDisplay {
 public:
  // Throws std::runtime_error when Xvfb cannot be started.
  XvfbDisplay();
  ~XvfbDisplay();
  XvfbDisplay(const XvfbDisplay&) = delete;
  XvfbDisplay& operator=(const XvfbDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = -1;
  std::string name_;
};

}  // namespace bench
