// Drives that replay recorded pass-through answers through the manager's seam and record
// every command that reaches them.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "aspi/pass_through/pass_through.h"
#include "manager_testing.h"

namespace aspi::pass_through::testing {

struct RecordedAnswer {
  PassThroughResult result;
  Bytes data;   // what lands in the buffer of a data-in command, residual or not
  Bytes sense;  // what lands in the sense buffer
};

struct SentCommand {
  Bytes cdb;
  DataDirection direction;
  std::size_t length;
  std::chrono::milliseconds timeout;
};

// One drive's script: what opening it does, the answers in order, what it got.
struct DriveScript {
  OsError open_error{};
  int opens = 0;
  std::deque<RecordedAnswer> answers{};
  std::vector<SentCommand> sent{};
};

// Opens the drives of `scripts` by node name; the scripts outlive the opener.
class ScriptedOpener final : public DeviceOpener {
 public:
  explicit ScriptedOpener(std::map<std::string, DriveScript>& scripts) : scripts_(scripts) {}
  OpenResult Open(const std::filesystem::path& node) override;
  // "error <code>", and "has gone away" for a device that is gone.
  std::string Explain(const OsError& error) const override;

 private:
  std::map<std::string, DriveScript>& scripts_;
};

}  // namespace aspi::pass_through::testing
