/*
 * Stands in for the system's devices in manager tests. The opener finds a DriveScript by the
 * node's file name and hands out a ScriptedDrive bound to it. That drive logs each command and
 * replays the script's next recorded answer. Scripts are held by reference, so a test reads sent
 * and opens afterwards.
 */
#include "scripted_drive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace aspi::pass_through::testing {
namespace {

class ScriptedDrive final : public ScsiDevice {
 public:
  explicit ScriptedDrive(DriveScript& script) : script_(script) {}

  PassThroughResult Execute(const PassThroughRequest& request) override {
    // Logged before the answer check, so an unanswered command still shows up in sent.
    script_.sent.push_back({Bytes(request.cdb.begin(), request.cdb.end()), request.direction,
                            request.data.size(), request.timeout});
    if (script_.answers.empty()) {
      ADD_FAILURE() << "the drive got a command its script does not answer";
      return PassThroughResult{.delivery = Delivery::kFailed};
    }
    RecordedAnswer answer = std::move(script_.answers.front());
    script_.answers.pop_front();
    std::copy_n(answer.data.begin(), std::min(answer.data.size(), request.data.size()), request.data.begin());
    // The reported sense length is what fit: 32 recorded bytes into an 18-byte buffer report 18.
    answer.result.sense_length = std::min(answer.sense.size(), request.sense.size());
    std::copy_n(answer.sense.begin(), answer.result.sense_length, request.sense.begin());
    return answer.result;
  }

 private:
  DriveScript& script_;
};

}  // namespace

OpenResult ScriptedOpener::Open(const std::filesystem::path& node) {
  const auto found = scripts_.find(node.filename().string());
  if (found == scripts_.end()) {
    ADD_FAILURE() << "opened " << node << ", which has no script";
    return {nullptr, OsError{.code = 2, .device_gone = true}};
  }
  DriveScript& script = found->second;
  // Counted even when the open then fails.
  ++script.opens;
  if (script.open_error) return {nullptr, script.open_error};
  return {std::make_unique<ScriptedDrive>(script), {}};
}

std::string ScriptedOpener::Explain(const OsError& error) const {
  if (error.device_gone) return "has gone away";
  return "error " + std::to_string(error.code);
}

}  // namespace aspi::pass_through::testing
