// The default emulated ZEB drive behind a transport, as the program reaches it once
// discovery has found the drive.
#pragma once

#include "emu/config.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "os/fake_system.h"
#include "transport/transport.h"

namespace bench {

struct EmulatedDrive {
  explicit EmulatedDrive(const emu::Config& config = emu::Config::Default()) : emulator(config) {
    transport.SendASPI32Command = emu::InProcessBinding::SendCommand();
    transport.DriveTable[0] = transport::DriveEntry(0, 0);
    transport.DriveCount = 1;
  }

  os::FakeSystem system;
  emu::Emulator emulator;
  emu::InProcessBinding binding{emulator};
  transport::Transport transport{system};
};

}  // namespace bench
