/*
 * Turns the scenario's user actions into backend timers. Each timer fires at its virtual time,
 * writes an "action" line, then acts on the agreement window, the main window or the system's
 * activation hook. The callbacks capture the action, program, system and transcript by reference,
 * so all of them must outlive the event loop.
 */
#include "user_actions.h"

#include "app/main_form.h"
#include "app/menu_form.h"

namespace sim {
namespace {

// A window the user cannot see cannot be closed by the user either.
void UserClose(ui::Form& form) {
  // Skipping hidden forms means a close action on a hidden window only leaves its action line.
  if (form.Visible()) form.Close();
}

void Perform(const UserAction& action, app::Program& program, os::FakeSystem& system) {
  // Both forms are dereferenced for every action, so both must exist whatever the action is.
  app::TFlashUpdater& agreement = *program.FlashUpdater;
  app::TForm1& main = *program.Form1;
  switch (action.kind) {
    case ActionKind::kAccept:
      return agreement.btnOk.UserClick();
    case ActionKind::kExitAgreement:
      return agreement.btnEnd.UserClick();
    case ActionKind::kCloseAgreement:
      return UserClose(agreement);
    case ActionKind::kSelectLine:
      // The scenario's line index goes to the list as the user's choice.
      return main.cbDrv.UserSelect(action.line);
    case ActionKind::kClickVersion:
      return main.eUpdate.UserClick();
    case ActionKind::kUpdate:
      return main.bbFlash.UserClick();
    case ActionKind::kExitMain:
      return main.btnExit.UserClick();
    case ActionKind::kCloseMain:
      return UserClose(main);
    case ActionKind::kSecondStart:
      // The later start finds this instance by its title and asks it forward.
      if (system.on_activate) system.on_activate();
      return;
  }
}

Event ActionFields(const UserAction& action) {
  Event fields{{"do", action.name}};
  // Only selections carry "line"; every other action has just "do".
  if (action.kind == ActionKind::kSelectLine) fields["line"] = action.line;
  return fields;
}

}  // namespace

void ScheduleActions(ui::headless::HeadlessBackend& backend, app::Program& program,
                     os::FakeSystem& system, const std::vector<UserAction>& actions,
                     Transcript& transcript) {
  for (const UserAction& action : actions) {
    backend.At(action.at, [&action, &program, &system, &transcript] {
      // The line is written first, so its flush prints the state before the action, and the
      // action's effects follow it.
      transcript.Add("action", ActionFields(action));
      Perform(action, program, system);
    });
  }
}

}  // namespace sim
