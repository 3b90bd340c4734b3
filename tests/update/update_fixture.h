// An update run against emulated drives: a Program on the headless backend, a
// fake system, a transport on the in-process emulator (every command stamped with
// the virtual time it was sent), the sample package, and a small main window of
// real ui controls.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "app/program.h"
#include "emu/config.h"
#include "emu/emulator.h"
#include "emu/in_process.h"
#include "os/fake_system.h"
#include "package/firmware_package.h"
#include "package_files.h"
#include "transport/transport.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/headless/observer.h"
#include "ui/timer.h"
#include "update/flash_update.h"

namespace update_test {
namespace {

// Parameterised cases show as their name in test listings, not as raw bytes.
template <class Case>
  requires requires(const Case& c) { std::string_view(c.name); }
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

}  // namespace

// The main window's parts the update uses. Its close handler does what the
// program's does (close the agreement dialog, end the program), and it refuses a
// close while an update runs.
class TestMainWindow : public ui::Form {
 public:
  TestMainWindow(ui::Application& app, app::Program& program, ui::Form& agreement_dialog);

  ui::ComboBox cbDrv{*this};
  ui::Panel pCtrl{*this};
  ui::Button bbFlash{pCtrl};
  ui::Timer Timer1;
  ui::Edit eUpdate{*this};
  ui::ProgressBar ProgressBar1{*this};
  ui::Button btnExit{pCtrl};

  int form_close_runs = 0;
};

// One command as it reached the drive, and when.
struct SentCommand {
  emu::LogEntry entry;
  ui::headless::Milliseconds at = 0;
};

struct Chunk {
  std::uint32_t address = 0;
  std::uint32_t length = 0;
  std::vector<std::uint8_t> data;
};

// Progress bar positions, with the number of commands sent when each was set.
class BarRecorder : public ui::headless::Observer {
 public:
  struct Change {
    int position = 0;
    std::size_t commands_sent = 0;
  };
  const ui::ProgressBar* bar = nullptr;
  const std::vector<ui::headless::Milliseconds>* send_times = nullptr;
  std::vector<Change> changes;

  void ControlChanged(ui::Control& control, ui::Property property) override;
};

// The flash layout of a model family, as identification leaves it.
struct Layout {
  std::uint32_t flash_start = 0;
  std::uint32_t flash_end = 0;
  std::uint32_t block_size = 0;
  std::uint8_t package_mode = 1;
};

inline constexpr std::uint8_t kAdapter = 0;

class UpdateTest : public ::testing::Test {
 protected:
  UpdateTest();
  ~UpdateTest() override;

  // Set before Start().
  emu::Config config;            // one B drive at target 0 accepting the sample package
  firmware::PackageFiles files;  // the sample package, version "B361"
  void SetVersionText(std::string_view text);
  // The model letter of the drive at this target.
  void SetModel(std::uint8_t target, std::uint8_t letter, std::uint32_t flash_size = 0x200000);

  // Builds everything; the drive at index drive (DriveTable order) is current and
  // identified, with ModelLetter its letter, and every drive has a line.
  void Start(std::uint8_t drive = 0);
  void SetLayout(const Layout& layout);
  // Start() with drive 0 of this model and a package for it ("<letter>361"), and
  // the layout identification would have left.
  void StartModel(std::uint8_t letter, const Layout& layout, std::uint32_t flash_size = 0x200000);

  // Presses Update. identify runs when the update asks for the identification.
  void Click();
  update::IdentifyCurrentDrive identify = [this] {
    ++identifications;
    return app::IdentificationEnd::kReady;
  };
  int identifications = 0;

  // --- What happened ---
  std::vector<SentCommand> Sent() const;
  std::vector<emu::CommandKind> Kinds() const;
  std::size_t Count(emu::CommandKind kind) const;
  // Every WriteFlashBlock, in order.
  std::vector<Chunk> Writes() const;
  std::vector<std::string> MessageTexts() const;
  const ui::headless::MessageBoxRecord& LastBox() const;
  // Position of the bar after each WriteFlashBlock, from the first one on.
  std::vector<int> BarAfterEachWrite() const;
  std::vector<std::uint8_t> CommittedFlash(std::uint8_t target = 0) const;
  bool CloseBoxShown() const;
  // The update left the program as every ending must: terminated, library
  // released once, nothing held.
  void ExpectProgramEnded() const;
  // What EndUpdate leaves of the main window: still shown, its close handler never
  // run, the close box back.
  void ExpectMainWindowKept() const;
  // A failure's ending: its message as the only box (no title, no icon, OK), then
  // EndUpdate, or CloseAndEndUpdate (the main window closed through its close
  // handler, the close box back); the program ended.
  void ExpectEndUpdate(const std::string& message) const;
  void ExpectCloseAndEndUpdate(const std::string& message) const;

  void ExpectFailureBox(const std::string& message) const;

  std::span<const std::uint8_t> Raw() const { return files.raw; }
  std::span<const std::uint8_t> Container() const { return files.container; }

  os::FakeSystem system;
  ui::headless::HeadlessBackend backend;
  ui::Application application{backend};
  std::unique_ptr<emu::Emulator> emulator;
  std::unique_ptr<emu::InProcessBinding> binding;
  std::unique_ptr<transport::Transport> transport;
  std::unique_ptr<package::FirmwarePackage> package;
  std::unique_ptr<app::Program> program;
  ui::Form* agreement = nullptr;
  TestMainWindow* window = nullptr;
  std::vector<ui::headless::Milliseconds> send_times;
  BarRecorder bar_recorder;
  int agreement_closes = 0;
};

// Bytes [offset, offset + length) of an image.
std::vector<std::uint8_t> Bytes(std::span<const std::uint8_t> image, std::size_t offset,
                                std::size_t length);

}  // namespace update_test
