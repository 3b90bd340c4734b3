// The two entry points of the manager library, over one manager for this machine
// that lives until the library is unloaded (which closes the drives it holds):
// discovery from /sys, commands through SG_IO on /dev, diagnostics on standard
// error.
#include <cstdint>
#include <iostream>
#include <memory>

#include "aspi/abi.h"
#include "aspi/pass_through/manager.h"
#include "aspi/sgio/sg_device.h"
#include "aspi/sgio/sysfs_discovery.h"

namespace {

using aspi::pass_through::Manager;

std::unique_ptr<Manager> ForThisMachine() {
  auto devices = aspi::sgio::ReadScsiGenericDevices("/sys");
  if (devices.empty()) {
    std::cerr << aspi::pass_through::kDiagnosticPrefix
              << "no SCSI generic devices are listed in /sys/class/scsi_generic; "
                 "the sg kernel module may not be loaded (sudo modprobe sg)\n";
  }
  return std::make_unique<Manager>("ZEB Ondrel SG_IO", aspi::pass_through::DeviceMap(std::move(devices)),
                                   "/dev", std::make_unique<aspi::sgio::SgDeviceOpener>(), std::cerr);
}

Manager& ThisMachine() {
  static const std::unique_ptr<Manager> manager = ForThisMachine();
  return *manager;
}

}  // namespace

extern "C" std::uint32_t GetASPI32SupportInfo() { return ThisMachine().SupportInfo(); }

extern "C" std::uint32_t SendASPI32Command(void* request) { return ThisMachine().Send(request); }
