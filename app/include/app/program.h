// The program's state for one run: the services it works with, its two windows and
// the values that start-up, identification and the update share. The program has
// one; tests make fresh ones.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/identification_outcome.h"

namespace os {
class System;
}
namespace ui {
class Application;
}
namespace transport {
class Transport;
}
namespace package {
class FirmwarePackage;
}

namespace app {

class TFlashUpdater;
class TForm1;

struct Program {
  Program(os::System& system, ui::Application& application, transport::Transport& transport,
          package::FirmwarePackage& package)
      : System(system), Application(application), Transport(transport), Package(package) {}

  os::System& System;
  ui::Application& Application;
  transport::Transport& Transport;
  package::FirmwarePackage& Package;

  // The two windows, set as they are created.
  TFlashUpdater* FlashUpdater = nullptr;
  TForm1* Form1 = nullptr;

  // The package's identity, from its version text.
  std::uint8_t PackageLetter = 0;
  std::uint8_t PackageSecondChar = 0;
  std::uint8_t PackageVersionNumber = 0;

  // The drive scan of the main window's construction.
  std::uint8_t MatchCount = 0;
  std::uint8_t FirstMatchingDrive = 0;
  // Line k of the drive list shows DriveTable entry ListDrive[k].
  std::vector<std::uint8_t> ListDrive;

  // Identification of a drive.
  std::uint8_t ModelLetter = 0;
  std::uint32_t ContainerPayloadLength = 0;
  std::array<std::uint8_t, 3> DeviceId{};
  IdCheckOutcome DeviceIdCheck = IdCheckOutcome::kNotReached;
  // The DriveTable index identification last ran on; none before it runs.
  std::optional<std::uint8_t> IdentifiedDrive;

  // The update.
  std::uint8_t DriveSecondChar = 0;
  std::uint8_t DriveVersionNumber = 0;
  bool UpdateRunning = false;
  // A request from outside to end the program came while an update ran; the
  // update's ending ends the program.
  bool EndRequested = false;
};

// Asks the application to terminate, then releases the ASPI manager if it is loaded.
void EndProgram(Program& program);

// A request from outside to end the program (SIGTERM, the end of the session),
// on the program's thread: EndProgram, the way the windows end it; while an
// update runs, not before its ending, since nothing may release the ASPI
// manager under a running sequence.
void EndOnRequest(Program& program);

// PackageLetter, PackageSecondChar and PackageVersionNumber from the package's
// version text: the first two upper-cased (ASCII letters only), the number from
// the third and fourth characters.
void TakePackageIdentity(Program& program);

// Nothing of a drive identified before may stand for the next one: the model
// letter, the container length, the device ID and its check, and the package's
// layout fields and PackageMode back to the package's values.
void ForgetIdentification(Program& program);

// Only the ASCII letters change, as the platform's UpperCase does.
std::uint8_t AsciiUpper(std::uint8_t c);

}  // namespace app
