/*
 * Wraps a device node so that it is opened lazily on the first command and reopened after the
 * device reports it has gone. Each distinct explanation of a failure reaches diagnostics once per
 * drive.
 */
#include "aspi/pass_through/held_drive.h"

#include <string>
#include <utility>

namespace aspi::pass_through {

HeldDrive::HeldDrive(std::filesystem::path node, DeviceOpener& opener, std::ostream& diagnostics)
    : node_(std::move(node)), opener_(opener), diagnostics_(diagnostics) {}

PassThroughResult HeldDrive::Execute(const PassThroughRequest& request) {
  if (!device_) {
    OpenResult opened = opener_.Open(node_);
    if (!opened.device) {
      ReportOnce(opened.os_error);
      return PassThroughResult{.os_error = opened.os_error};
    }
    device_ = std::move(opened.device);
  }
  PassThroughResult result = device_->Execute(request);
  if (result.os_error.device_gone) {
    // Dropping the device closes it, so the next command opens the node again.
    device_.reset();
    ReportOnce(result.os_error);
  }
  return result;
}

void HeldDrive::ReportOnce(const OsError& error) {
  std::string explanation = opener_.Explain(error);
  if (!reported_.insert(explanation).second) return;
  diagnostics_ << kDiagnosticPrefix << node_.string() << ' ' << explanation << '\n' << std::flush;
}

}  // namespace aspi::pass_through
