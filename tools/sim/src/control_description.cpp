/*
 * Turns a window or a named control into the transcript line for its state. Forms give their
 * caption, visibility and close box, combo boxes their lines and selection, progress bars their
 * range and position, and edits and panels their text.
 */
#include "control_description.h"

#include "ui/controls.h"
#include "ui/form.h"

namespace sim {
namespace {

Event WindowState(const ui::Form& form) {
  // close_box is true only when the system-menu bit is set among the form's border icons.
  return {{"event", "window"},
          {"window", form.Name()},
          {"caption", form.Caption()},
          {"shown", form.Visible()},
          {"minimized", form.Minimized()},
          {"close_box", (form.BorderIcons() & ui::biSystemMenu) != 0}};
}

// Labels and the notice never change once built.
bool Reported(const ui::Control& control) {
  // Unnamed controls are skipped, and so is every label and memo whatever its name.
  return !control.Name().empty() && dynamic_cast<const ui::Label*>(&control) == nullptr &&
         dynamic_cast<const ui::Memo*>(&control) == nullptr;
}

Event ControlState(const ui::Control& control) {
  Event state{{"event", "control"},
              {"control", control.Name()},
              {"enabled", control.Enabled()},
              {"visible", control.Visible()}};
  // Only the first matching kind adds members; any other named control reports just enabled and
  // visible.
  if (const auto* list = dynamic_cast<const ui::ComboBox*>(&control)) {
    state["lines"] = list->Items();
    state["selected"] = list->ItemIndex();
  } else if (const auto* bar = dynamic_cast<const ui::ProgressBar*>(&control)) {
    state["min"] = bar->Min();
    state["max"] = bar->Max();
    state["position"] = bar->Position();
  } else if (dynamic_cast<const ui::Edit*>(&control) != nullptr ||
             dynamic_cast<const ui::Panel*>(&control) != nullptr) {
    state["text"] = control.Text();
  }
  return state;
}

}  // namespace

std::optional<Event> DescribeControl(const ui::Control& control) {
  if (!Reported(control)) return std::nullopt;
  // Only forms have no parent.
  if (control.Parent() == nullptr) return WindowState(static_cast<const ui::Form&>(control));
  return ControlState(control);
}

}  // namespace sim
