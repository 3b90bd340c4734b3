// A transport wired to a fake system and the scripted ASPI manager.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "fake_aspi_manager.h"
#include "os/fake_system.h"
#include "transport/discovery.h"
#include "transport/transport.h"

namespace transport_test {

class TransportFixture : public ::testing::Test {
 protected:
  // Installs the manager with CD-ROM class drives at these addresses.
  void Install(const std::vector<AdapterTarget>& drives = {{0, 1}}) {
    for (const AdapterTarget& drive : drives) {
      manager.adapters.try_emplace(drive.first, std::uint8_t{8});
      manager.devices[drive] = aspi::DTYPE_CDROM;
      manager.adapter_count = std::max<std::uint8_t>(manager.adapter_count, drive.first + 1);
    }
    manager.InstallAt(system);
  }
  // Installs the manager and starts the transport on it.
  void Connect(const std::vector<AdapterTarget>& drives = {{0, 1}}) {
    Install(drives);
    ASSERT_TRUE(transport::InitAspi(transport));
  }

  os::FakeSystem system;
  FakeAspiManager manager;
  transport::Transport transport{system};
};

}  // namespace transport_test
