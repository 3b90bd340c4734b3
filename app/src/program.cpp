/*
 * Free functions over the shared Program state: ending the program, holding an end request back
 * while an update runs, taking the package identity from its version bytes, and clearing what
 * device identification found.
 */
#include "app/program.h"

#include "package/firmware_package.h"
#include "package/version_number.h"
#include "transport/discovery.h"
#include "ui/application.h"

namespace app {

void EndProgram(Program& program) {
  program.Application.Terminate();
  // ReleaseAspi clears AspiModule, so a later EndProgram releases nothing again.
  if (program.Transport.AspiModule != nullptr) transport::ReleaseAspi(program.Transport);
}

void EndOnRequest(Program& program) {
  // While an update runs, only EndRequested is set and nothing ends yet.
  if (program.UpdateRunning) {
    program.EndRequested = true;
  } else {
    EndProgram(program);
  }
}

void TakePackageIdentity(Program& program) {
  const package::FirmwarePackage& package = program.Package;
  // Version bytes 2 and 3 make the version number; bytes 0 and 1, upper-cased, give the letter and
  // the second character.
  program.PackageVersionNumber = package::VersionNumber(package.VersionByte(2), package.VersionByte(3));
  program.PackageLetter = AsciiUpper(package.VersionByte(0));
  program.PackageSecondChar = AsciiUpper(package.VersionByte(1));
}

void ForgetIdentification(Program& program) {
  program.ModelLetter = 0;
  program.ContainerPayloadLength = 0;
  program.DeviceId = {};
  program.DeviceIdCheck = IdCheckOutcome::kNotReached;
  program.Package.ResetLayout();
}

std::uint8_t AsciiUpper(std::uint8_t c) {
  // Only 'a'..'z' change, e.g. 'b' (0x62) becomes 'B' (0x42); every other byte passes through
  // unchanged.
  return c >= 'a' && c <= 'z' ? static_cast<std::uint8_t>(c - 'a' + 'A') : c;
}

}  // namespace app
