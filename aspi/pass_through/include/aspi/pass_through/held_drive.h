// A drive this process holds open from its first command until the manager is
// unloaded, so that no other program sends it commands in the middle of an update.
#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <set>
#include <string>

#include "aspi/pass_through/pass_through.h"

namespace aspi::pass_through {

// Every line the manager writes on its diagnostics stream starts with this.
inline constexpr const char* kDiagnosticPrefix = "wnaspi32: ";

class HeldDrive final : public ScsiDevice {
 public:
  HeldDrive(std::filesystem::path node, DeviceOpener& opener, std::ostream& diagnostics);

  // Opens the node on first use. A node that cannot be opened (held by another
  // program, no permission, gone) fails the command with the open's error, and
  // the reason is written once as one line naming the node; a later
  // command tries to open it again. A device that has gone away is let go of.
  PassThroughResult Execute(const PassThroughRequest& request) override;

 private:
  void ReportOnce(const OsError& error);  // once per explanation, not per error number

  std::filesystem::path node_;
  DeviceOpener& opener_;
  std::ostream& diagnostics_;
  std::unique_ptr<ScsiDevice> device_;
  std::set<std::string> reported_;
};

}  // namespace aspi::pass_through
