// The main window's construction: everything the program learns about the package
// and the drives before the user acts.
#include <algorithm>

#include "app/drive_line.h"
#include "app/identify_drive.h"
#include "app/main_form.h"
#include "app/plain_message.h"
#include "app/texts.h"
#include "package/firmware_package.h"
#include "transport/commands.h"
#include "transport/discovery.h"

namespace app {
namespace {

char AsciiUpper(char c) {
  return static_cast<char>(app::AsciiUpper(static_cast<std::uint8_t>(c)));
}

}  // namespace

void TForm1::DoCreate() {
  SetCaption(texts::kMainCaption);
  ShowPackageVersion();

  if (!transport::InitAspi(program_.Transport)) {
    ShowPlainMessage(program_.Application, texts::kAspiFailed);
    return;
  }
  ListDrives();
  const bool vendor_answered = ProbeVendorCommands();
  const std::optional<std::uint8_t> listed_match = ScanModels();

  if (!vendor_answered) {
    SelectLine(0);
    cbDrv.SetVisible(false);
    pCtrl.SetVisible(false);
    return;
  }

  std::optional<std::size_t> line;
  if (listed_match) {
    line = static_cast<std::size_t>(std::ranges::find(program_.ListDrive, *listed_match) -
                                    program_.ListDrive.begin());
  } else if (!program_.ListDrive.empty()) {
    line = 0;
  }
  SelectLine(line);
  pCtrl.SetVisible(true);

  // Only a drive the user can see in the list is identified, and so updated.
  if (program_.MatchCount == 0 || !listed_match) return;
  IdentifyDrive(program_);
}

// The version text is shown upper-cased; the package's identity comes from the raw
// record bytes, not from the edit.
void TForm1::ShowPackageVersion() {
  eUpdate.SetText(program_.Package.VersionText());
  std::string shown = eUpdate.Text();
  std::ranges::transform(shown, shown.begin(), [](char c) { return AsciiUpper(c); });
  eUpdate.SetText(shown);

  TakePackageIdentity(program_);

  if (!eUpdate.Text().empty()) bbFlash.SetEnabled(true);
}

// A drive that does not answer INQUIRY gets no line; ListDrive keeps lines and
// DriveTable entries apart.
void TForm1::ListDrives() {
  transport::Transport& transport = program_.Transport;
  for (std::uint8_t i = 0; i < transport.DriveCount; ++i) {
    transport.CurrentDrive = i;
    if (!transport::Inquiry(transport, kInquiryDataLength)) continue;
    cbDrv.AddItem(InquiryIdentification(transport.DataBuffer()));
    program_.ListDrive.push_back(i);
  }
}

// Whether any drive knows the maker's vendor-unique commands.
bool TForm1::ProbeVendorCommands() {
  transport::Transport& transport = program_.Transport;
  bool answered = false;
  for (std::uint8_t i = 0; i < transport.DriveCount; ++i) {
    transport.CurrentDrive = i;
    if (transport::ReadVendorHeader(transport)) answered = true;
  }
  return answered;
}

std::optional<std::uint8_t> TForm1::ScanModels() {
  transport::Transport& transport = program_.Transport;
  std::optional<std::uint8_t> listed_match;
  for (std::uint8_t i = 0; i < transport.DriveCount; ++i) {
    transport.CurrentDrive = i;
    if (!transport::ReadModelInfo(transport)) continue;
    if (transport.DataBuffer()[0] != program_.PackageLetter) continue;
    if (program_.MatchCount == 0) program_.FirstMatchingDrive = i;
    ++program_.MatchCount;
    if (!listed_match && std::ranges::find(program_.ListDrive, i) != program_.ListDrive.end()) {
      listed_match = i;
    }
  }
  return listed_match;
}

// CurrentDrive follows the selection; with no line selected it stays a valid index.
void TForm1::SelectLine(std::optional<std::size_t> line) {
  cbDrv.SetItemIndex(line ? static_cast<int>(*line) : -1);
  const int selected = cbDrv.ItemIndex();
  program_.Transport.CurrentDrive =
      selected >= 0 ? program_.ListDrive[static_cast<std::size_t>(selected)] : 0;
}

}  // namespace app
