/*
 * Builds the update test fixture and reads back what a run did. Start builds the emulator from
 * config and the package from files, so SetVersionText and SetModel must run before it, and
 * SetLayout after it. Start registers a fake ASPI library whose send entry is StampAndSend, so
 * every SCSI command is logged by the emulator and timed in send_times. Start clears both at its
 * end, so log entry i and send_times[i] describe the same command from then on; Sent and
 * BarAfterEachWrite depend on that pairing. The Expect helpers check how the update ended.
 */
#include "update_fixture.h"

#include <algorithm>

#include "app/drive_line.h"
#include "aspi/abi.h"
#include "sample_package.h"
#include "transport/commands.h"
#include "transport/discovery.h"
#include "transport/ticks.h"

namespace update_test {
namespace {

// The name the fake library is registered under; ExpectProgramEnded requires it to be the one and
// only freed library.
constexpr const char* kManagerPath = "./wnaspi32.so";
// The standard INQUIRY data length; each drive's combo line is built from these bytes.
constexpr std::size_t kInquiryLength = 36;

// The running test's emulator is bound in-process; every command sent to it is
// stamped with the virtual time first.
std::vector<ui::headless::Milliseconds>* running_send_times = nullptr;
// Start sets both pointers before it registers the library, and StampAndSend reads them on every
// request, so no command may be sent before Start.
const ui::headless::HeadlessBackend* running_backend = nullptr;

// The first byte of an ASPI request is its command code. Only SC_EXEC_SCSI_CMD requests are
// stamped, so send_times gains one entry per SCSI command and other requests do not shift it.
// Every request is still forwarded to the binding.
std::uint32_t StampAndSend(void* request) {
  if (*static_cast<const std::uint8_t*>(request) == aspi::SC_EXEC_SCSI_CMD) {
    running_send_times->push_back(running_backend->Now());
  }
  return emu::InProcessBinding::SendCommand()(request);
}

}  // namespace

// The handlers capture program and agreement_dialog by reference, so both must outlive the window.
// Enabling bbFlash lets Click get past the button's enabled state.
TestMainWindow::TestMainWindow(ui::Application& app, app::Program& program,
                               ui::Form& agreement_dialog)
    : ui::Form(app), Timer1(app) {
  // A close asked for while UpdateRunning is set is refused, which is what keeps the window up
  // during a flash.
  OnCloseQuery = [&program](ui::Component&, bool& can_close) {
    if (program.UpdateRunning) can_close = false;
  };
  // form_close_runs is what ExpectMainWindowKept and ExpectCloseAndEndUpdate read to tell whether
  // this handler ran.
  OnClose = [this, &program, &agreement_dialog](ui::Component&, ui::CloseAction&) {
    ++form_close_runs;
    agreement_dialog.Close();
    app::EndProgram(program);
  };
  Timer1.OnTimer = [&program](ui::Component&) { transport::Timer1Timer(program.Transport); };
  cbDrv.SetStyle(ui::csDropDownList);
  bbFlash.SetEnabled(true);
}

// Only Position changes of the watched bar are kept. Each one stores how many SCSI commands had
// been stamped when it happened; a change made after three sends stores 3.
void BarRecorder::ControlChanged(ui::Control& control, ui::Property property) {
  if (&control != bar || property != ui::Property::Position) return;
  changes.push_back({bar->Position(), send_times->size()});
}

UpdateTest::UpdateTest() : files(firmware::SamplePackage()) { config = emu::Config::Default(); }

// bar_recorder is destroyed before application and backend, so the observer is detached first to
// keep later teardown from reporting to it.
UpdateTest::~UpdateTest() {
  backend.SetObserver(nullptr);
}

// Zero-fills the version field, then writes the text at its start, so "B361" leaves the remaining
// bytes zero. The text must fit in kVersionTextSize.
void UpdateTest::SetVersionText(std::string_view text) {
  std::fill_n(files.record.begin(), package::kVersionTextSize, std::uint8_t{0});
  std::copy(text.begin(), text.end(), files.record.begin());
}

// Every device at that target on kAdapter is changed; if none matches, nothing changes. Each
// matching device must have zeb set, since it is dereferenced.
void UpdateTest::SetModel(std::uint8_t target, std::uint8_t letter, std::uint32_t flash_size) {
  for (emu::DeviceConfig& device : config.adapters.at(kAdapter).devices) {
    if (device.target != target) continue;
    device.zeb->model_letter = letter;
    device.zeb->flash_size = flash_size;
  }
}

void UpdateTest::Start(std::uint8_t drive) {
  emulator = std::make_unique<emu::Emulator>(config);
  emulator->KeepLog();
  binding = std::make_unique<emu::InProcessBinding>(*emulator);
  // Set before the library is added, because InitAspi and the inquiries below already send through
  // StampAndSend.
  running_send_times = &send_times;
  running_backend = &backend;
  system.AddLibrary(kManagerPath,
                    {{aspi::kGetSupportInfoName, os::FakeSystem::Symbol(emu::InProcessBinding::GetSupportInfo())},
                     {aspi::kSendCommandName, os::FakeSystem::Symbol(&StampAndSend)}});
  transport = std::make_unique<transport::Transport>(system);
  // ASSERT_TRUE in a void function returns from Start, so a failed InitAspi leaves the rest of the
  // fixture unbuilt.
  ASSERT_TRUE(transport::InitAspi(*transport));

  package = std::make_unique<package::FirmwarePackage>(
      package::RecordBytes(files.record.data(), package::kRecordSize),
      package::RawImageBytes(files.raw.data(), package::kRawImageSize),
      package::ContainerImageBytes(files.container.data(), package::kContainerImageSize));
  program = std::make_unique<app::Program>(system, application, *transport, *package);
  app::TakePackageIdentity(*program);

  // The agreement form is created first because the main window's close handler needs it.
  application.CreateForm(agreement);
  agreement->OnClose = [this](ui::Component&, ui::CloseAction&) { ++agreement_closes; };
  application.CreateForm(window, *program, *agreement);
  window->Show();  // as after Accept
  transport->Timer1 = &window->Timer1;
  transport->ProgressBar1 = &window->ProgressBar1;
  transport->App = &application;

  // Every drive gets its line, from its own INQUIRY data.
  for (std::uint8_t i = 0; i < transport->DriveCount; ++i) {
    // Inquiry addresses the current drive, so it is switched before each call. Items are added in
    // DriveTable order, so item index equals drive index, which SetItemIndex(drive) relies on.
    transport->CurrentDrive = i;
    ASSERT_TRUE(transport::Inquiry(*transport, kInquiryLength));
    window->cbDrv.AddItem(app::InquiryIdentification(transport->DataBuffer()));
    program->ListDrive.push_back(i);
  }
  transport->CurrentDrive = drive;
  window->cbDrv.SetItemIndex(drive);
  for (const emu::DeviceConfig& device : config.adapters.at(kAdapter).devices) {
    // ModelLetter comes from the config device whose target matches the chosen drive's table
    // entry.
    if (device.target == transport::EntryTarget(transport->DriveTable[drive])) {
      program->ModelLetter = device.zeb->model_letter;
    }
  }
  program->IdentifiedDrive = drive;
  // Commands sent during setup are dropped from both the log and the stamps, which keeps the two
  // aligned at index 0.
  emulator->ClearLog();
  send_times.clear();

  bar_recorder.bar = &window->ProgressBar1;
  bar_recorder.send_times = &send_times;
  // The observer is attached last, so bar changes made during setup are not recorded.
  backend.SetObserver(&bar_recorder);
}

void UpdateTest::SetLayout(const Layout& layout) {
  package::WorkingFields& fields = package->Working();
  fields.FlashStart = layout.flash_start;
  fields.FlashEnd = layout.flash_end;
  fields.BlockSize = layout.block_size;
  fields.PackageMode = layout.package_mode;
}

void UpdateTest::StartModel(std::uint8_t letter, const Layout& layout, std::uint32_t flash_size) {
  // The package version is the model letter followed by "361"; for example 'U' gives "U361".
  SetVersionText(std::string{static_cast<char>(letter)} + "361");
  SetModel(0, letter, flash_size);
  Start();
  SetLayout(layout);
}

void UpdateTest::Click() {
  const update::UpdateWindow parts{
      *window,       *agreement,      window->bbFlash,     window->btnExit,
      window->cbDrv, window->eUpdate, window->ProgressBar1};
  update::bbFlashClick(*program, parts, identify);
}

std::vector<SentCommand> UpdateTest::Sent() const {
  const std::vector<emu::LogEntry> log = emulator->Log();
  std::vector<SentCommand> sent;
  // at() throws if the log holds more entries than there are stamps.
  for (std::size_t i = 0; i < log.size(); ++i) sent.push_back({log[i], send_times.at(i)});
  return sent;
}

std::vector<emu::CommandKind> UpdateTest::Kinds() const {
  std::vector<emu::CommandKind> kinds;
  for (const emu::LogEntry& entry : emulator->Log()) kinds.push_back(entry.kind);
  return kinds;
}

std::size_t UpdateTest::Count(emu::CommandKind kind) const {
  const std::vector<emu::CommandKind> kinds = Kinds();
  return static_cast<std::size_t>(std::count(kinds.begin(), kinds.end(), kind));
}

std::vector<Chunk> UpdateTest::Writes() const {
  std::vector<Chunk> writes;
  for (const emu::LogEntry& entry : emulator->Log()) {
    if (entry.kind != emu::CommandKind::kWriteFlashBlock) continue;
    const auto& cdb = entry.cdb;
    writes.push_back(
        {static_cast<std::uint32_t>(cdb[4] << 24 | cdb[5] << 16 | cdb[6] << 8 | cdb[7]),
         entry.transfer_length, entry.data_out});
  }
  return writes;
}

std::vector<std::string> UpdateTest::MessageTexts() const {
  std::vector<std::string> texts;
  for (const ui::headless::MessageBoxRecord& box : backend.MessageBoxes())
    texts.push_back(box.request.text);
  return texts;
}

const ui::headless::MessageBoxRecord& UpdateTest::LastBox() const {
  // Throws rather than indexing an empty list, so a test that expected a box fails with a clear
  // message.
  if (backend.MessageBoxes().empty()) throw std::logic_error("no message box was shown");
  return backend.MessageBoxes().back();
}

// A change with commands_sent == n happened after command n-1 and before command n. For log Write,
// Write, ProgramFlash and changes {10,1}, {20,2}, {45,2}: at i=0 the result is 10. At i=1 the
// changes are [20,45]; the next command is ProgramFlash, so 45 is dropped and 20 is used. The
// result is [10,20]. The position carries over when a command has no changes.
std::vector<int> UpdateTest::BarAfterEachWrite() const {
  const std::vector<emu::LogEntry> log = emulator->Log();
  std::vector<int> positions;
  int position = 0;
  auto change = bar_recorder.changes.begin();
  for (std::size_t i = 0; i < log.size(); ++i) {
    // The changes made after command i and before command i + 1, except the 45
    // that ProgramFlash itself sets just before it is sent.
    std::vector<int> after;
    for (; change != bar_recorder.changes.end() && change->commands_sent <= i + 1; ++change) {
      after.push_back(change->position);
    }
    const bool program_flash_next =
        i + 1 < log.size() && log[i + 1].kind == emu::CommandKind::kProgramFlash;
    if (program_flash_next && !after.empty() && after.back() == 45) after.pop_back();
    if (!after.empty()) position = after.back();
    if (log[i].kind == emu::CommandKind::kWriteFlashBlock) positions.push_back(position);
  }
  return positions;
}

std::vector<std::uint8_t> UpdateTest::CommittedFlash(std::uint8_t target) const {
  return emulator->CommittedFlash(kAdapter, target);
}

// The close box counts as shown while the system-menu border icon is set.
bool UpdateTest::CloseBoxShown() const { return (window->BorderIcons() & ui::biSystemMenu) != 0; }

void UpdateTest::ExpectProgramEnded() const {
  EXPECT_TRUE(application.Terminated());
  // Comparing against a one-element vector also requires that the library was freed exactly once.
  EXPECT_EQ(system.freed_libraries, std::vector<std::string>{kManagerPath});
  EXPECT_EQ(transport->AspiModule, nullptr);
  EXPECT_FALSE(program->UpdateRunning);
  EXPECT_EQ(system.shutdown_inhibitors_held, 0);
  EXPECT_FALSE(window->bbFlash.Enabled());
  EXPECT_FALSE(window->btnExit.Enabled());
}

void UpdateTest::ExpectMainWindowKept() const {
  EXPECT_TRUE(window->Visible());
  EXPECT_EQ(window->form_close_runs, 0);
  EXPECT_TRUE(CloseBoxShown());
}

void UpdateTest::ExpectFailureBox(const std::string& message) const {
  // Requires the message to be the only box of the whole run, not just the last one.
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{message});
  EXPECT_EQ(LastBox().request.title, std::nullopt);
  EXPECT_EQ(LastBox().request.icon, ui::MessageIcon::None);
  EXPECT_EQ(LastBox().request.buttons, ui::MessageButtons::Ok);
}

void UpdateTest::ExpectEndUpdate(const std::string& message) const {
  ExpectFailureBox(message);
  ExpectMainWindowKept();
  ExpectProgramEnded();
}

void UpdateTest::ExpectCloseAndEndUpdate(const std::string& message) const {
  ExpectFailureBox(message);
  // Unlike ExpectEndUpdate, the window is hidden and its close handler has run once.
  EXPECT_FALSE(window->Visible());
  EXPECT_EQ(window->form_close_runs, 1);
  EXPECT_TRUE(CloseBoxShown());
  ExpectProgramEnded();
}

std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> image, std::size_t offset,
                                std::size_t length) {
  // Returns an owned copy, so results stay valid after the image changes.
  const auto chunk = image.subspan(offset, length);
  return {chunk.begin(), chunk.end()};
}

}  // namespace update_test
