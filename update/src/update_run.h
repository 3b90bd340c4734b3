// One running update: the window lock, the guards that keep window events from
// disturbing it, the shutdown inhibitor, and the drive it addresses from the click on.
#pragma once

#include <cstdint>
#include <memory>

#include "app/program.h"
#include "os/system.h"
#include "transport/transport.h"
#include "ui/message_box.h"
#include "update/flash_update.h"

namespace package {
class FirmwarePackage;
}

namespace update {

class UpdateRun {
 public:
  // Locks the window (Update and Exit disabled, close box removed), disables the
  // drive list and the version field, marks the update running and holds off
  // sleep, shutdown, restart and stop requests.
  UpdateRun(app::Program& program, const UpdateWindow& window);
  ~UpdateRun();
  UpdateRun(const UpdateRun&) = delete;
  UpdateRun& operator=(const UpdateRun&) = delete;

  app::Program& Program() const { return program_; }
  const UpdateWindow& Window() const { return window_; }
  transport::Transport& Transport() const { return program_.Transport; }
  package::FirmwarePackage& Package() const { return program_.Package; }
  // The DriveTable index that was current when Update was pressed.
  std::uint8_t Drive() const { return drive_; }

  // Window events run only inside waits and message boxes; after each, every
  // command addresses the update's drive again, whatever a handler did.
  void Wait(std::int32_t ticks);
  ui::MessageAnswer Ask(const ui::MessageBoxRequest& request);
  void ShowFailure(const char* text);
  void AddressDrive();

  // Gives back the drive list once no command is left to send, so that it can take
  // the keyboard focus (a disabled control cannot); its selection still changes
  // nothing while the update runs.
  void ReleaseDriveList();

  // Gives back the drive list and the version field, clears the running mark and
  // lets the machine go down again; a request to end the program that came
  // meanwhile ends it now. Every ending does this first; the window lock (Update,
  // Exit) stays for the rest of the program.
  void ReleaseHold();

 private:
  app::Program& program_;
  const UpdateWindow& window_;
  std::uint8_t drive_;
  bool list_was_enabled_;
  bool version_field_was_enabled_;
  bool held_ = true;
  std::unique_ptr<os::ShutdownInhibitor> shutdown_inhibitor_;
};

}  // namespace update
