/*
 * Holds one sg node for a drive. The node is opened on the first command, kept open across
 * commands, and closed and reopened after an errno shows the device gone. Each distinct
 * explanation is printed once, in words that follow the node's name.
 */
#include "aspi/sgio/held_drive.h"

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

namespace aspi::sgio {
namespace {

bool IsGone(int os_error) { return os_error == ENODEV || os_error == ENXIO || os_error == ENOENT; }

// EBUSY and the permission errors get advice, the gone-device errors share one message, and any
// other errno falls back to the system's own text for it.
std::string Explain(int os_error) {
  switch (os_error) {
    case EBUSY:
      return "is in use by another program; its commands fail until that program lets go of it";
    case EACCES:
    case EPERM:
      return "cannot be opened for reading and writing; run as root or join the drive's group "
             "(usually cdrom)";
    default:
      if (IsGone(os_error)) return "has gone away";
      return "cannot be used: " + std::system_category().message(os_error);
  }
}

}  // namespace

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
  if (IsGone(result.os_error)) {
    device_.reset();
    ReportOnce(result.os_error);
  }
  return result;
}

void HeldDrive::ReportOnce(int os_error) {
  std::string explanation = Explain(os_error);
  // Keying on the explanation text gives one message per kind of failure rather than per errno, so
  // EACCES and EPERM print only once between them.
  if (!reported_.insert(explanation).second) return;
  diagnostics_ << kDiagnosticPrefix << node_.string() << ' ' << explanation << '\n' << std::flush;
}

}  // namespace aspi::sgio
