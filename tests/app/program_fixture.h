// The program on the headless backend, started through StartProgram, with the
// emulated ASPI manager standing in for ./wnaspi32.so on a fake system.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "app/main_form.h"
#include "app/menu_form.h"
#include "app/program.h"
#include "app/startup.h"
#include "emu/config.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "os/fake_system.h"
#include "package/firmware_package.h"
#include "package_files.h"
#include "ui/headless/headless_backend.h"

namespace app_test {

inline constexpr const char* kManagerPath = "./wnaspi32.so";

// The emulator, reachable as the library ./wnaspi32.so of the fake system unless
// the manager is left out.
class EmulatedMachine {
 public:
  explicit EmulatedMachine(const emu::Config& config, bool manager_present = true);

  os::FakeSystem system;
  emu::Emulator emulator;

 private:
  emu::InProcessBinding binding_{emulator};
};

// The sample package with another version text in its record (up to 8 bytes).
firmware::PackageFiles PackageWithVersion(std::string_view version_text);
package::FirmwarePackage ViewOf(const firmware::PackageFiles& files);

// A ZEB drive answering with the given model letter (the sample's drive otherwise).
emu::DeviceConfig ZebDrive(std::uint8_t target, std::uint8_t model_letter = 'B');
// One adapter holding the given devices.
emu::Config Machine(std::vector<emu::DeviceConfig> devices);

class ProgramTest : public ::testing::Test {
 protected:
  // The machine from config and manager_present, made on first use.
  EmulatedMachine& Prepare();
  // Runs the program to its end. created runs once both windows exist, before the
  // loop (the place to schedule user events); ended once the loop is over.
  int Start(const std::function<void(app::Program&)>& created,
            const std::function<void(app::Program&)>& ended = {});
  // From created: the user accepts the agreement, then does what then says with the
  // main window in front.
  void AcceptThen(app::Program& program, std::function<void()> then);

  // Set before Start (config and manager_present before Prepare).
  emu::Config config = emu::Config::Default();
  bool manager_present = true;
  firmware::PackageFiles package_files = PackageWithVersion("B361");
  std::function<void(transport::Transport&)> configure_transport;

  ui::headless::HeadlessBackend backend;
  std::unique_ptr<EmulatedMachine> machine;  // made by Start
};

}  // namespace app_test
