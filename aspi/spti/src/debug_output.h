// The manager's diagnostics in a program without a console: each line goes to the
// system debugger's output (OutputDebugString), where a debugger or a viewer of
// debug output shows it.
#pragma once

#include <ostream>
#include <streambuf>
#include <string>

namespace aspi::spti {

class DebugOutputBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type character) override;
  int sync() override;

 private:
  std::string line_;
};

class DebugOutputStream final : public std::ostream {
 public:
  DebugOutputStream() : std::ostream(&buffer_) {}

 private:
  DebugOutputBuffer buffer_;
};

}  // namespace aspi::spti
