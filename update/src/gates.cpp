/*
 * The steps before writing, called in this order by the click handler: re-identify when another
 * drive is addressed, force the vendor setting byte, read the INQUIRY revision into Program, then
 * ask the model and version gates. ReadDriveRevision has to come before VersionQuestion, which
 * compares the DriveSecondChar and DriveVersionNumber that it sets.
 */
#include "gates.h"

#include <span>

#include "app/drive_line.h"
#include "app/texts.h"
#include "endings.h"
#include "package/firmware_package.h"
#include "package/version_number.h"
#include "transport/commands.h"
#include "ui/application.h"

namespace update {
namespace {

constexpr std::uint32_t kVendorBlockLength = 128;
constexpr std::uint16_t kSettingsBlock = 7;
constexpr std::size_t kSettingByte = 7;
constexpr std::uint8_t kSettingOff = 'N';
constexpr std::uint8_t kSettingOffLowerCase = 'n';

ui::MessageBoxRequest GateBox(const char* text, ui::MessageButtons buttons) {
  return {text, app::texts::kQuestionTitle, buttons, ui::MessageIcon::Information};
}

}  // namespace

bool IdentifyAddressedDrive(UpdateRun& run, const IdentifyCurrentDrive& identify_current_drive) {
  app::Program& program = run.Program();
  // Nothing identified yet, or the same drive as at start-up: nothing to redo.
  if (!program.IdentifiedDrive || *program.IdentifiedDrive == run.Drive()) return true;
  app::ForgetIdentification(program);
  const app::IdentificationEnd end = identify_current_drive();
  // The identification may leave another drive current, so the update's drive is addressed again
  // before any later command.
  run.AddressDrive();
  return end == app::IdentificationEnd::kReady;
}

void BringVendorSettingToN(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  if (!transport::ReadVendorBlock(transport, kVendorBlockLength, kSettingsBlock)) return;
  // A reference into DataBuffer: WriteVendorBlock sends the edited byte from that same buffer, so
  // nothing may use the buffer between the read and the write.
  std::uint8_t& setting = transport.DataBuffer()[kSettingByte];
  if (setting == kSettingOff || setting == kSettingOffLowerCase) return;
  setting = kSettingOff;
  transport::WriteVendorBlock(transport, kVendorBlockLength, kSettingsBlock);
}

std::optional<app::RevisionBytes> ReadDriveRevision(UpdateRun& run) {
  transport::Transport& transport = run.Transport();
  if (!transport::Inquiry(transport, app::kInquiryDataLength)) return std::nullopt;
  const std::span<const std::uint8_t, 4> revision = app::InquiryRevision(transport.DataBuffer());
  run.Program().DriveSecondChar = revision[1];
  run.Program().DriveVersionNumber = package::VersionNumber(revision[2], revision[3]);
  return app::RevisionBytes{revision[0], revision[1], revision[2], revision[3]};
}

std::optional<const char*> VersionQuestion(const app::Program& program) {
  // Different second characters ask nothing, whatever the version numbers; a package with 'A'
  // against a drive with 'B' goes straight on.
  if (program.PackageSecondChar != program.DriveSecondChar) return std::nullopt;
  if (program.PackageVersionNumber < program.DriveVersionNumber) return app::texts::kOlderFirmware;
  if (program.PackageVersionNumber == program.DriveVersionNumber) return app::texts::kSameFirmware;
  return std::nullopt;
}

bool PassModelGate(UpdateRun& run) {
  // Equal letters pass silently; otherwise an OK box, then EndUpdate.
  if (run.Program().PackageLetter == run.Program().ModelLetter) return true;
  run.Ask(GateBox(app::texts::kModelMismatch, ui::MessageButtons::Ok));
  EndUpdate(run);
  return false;
}

bool PassVersionGate(UpdateRun& run) {
  const std::optional<const char*> question = VersionQuestion(run.Program());
  if (!question) return true;
  // Any answer other than Yes ends the update.
  if (run.Ask(GateBox(*question, ui::MessageButtons::YesNo)) == ui::MessageAnswer::Yes) return true;
  EndUpdate(run);
  return false;
}

}  // namespace update
