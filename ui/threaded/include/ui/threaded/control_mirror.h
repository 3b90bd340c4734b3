// The GUI thread's picture of the program's windows, built only from the commands
// it is handed: every control's latest values, the tree of controls, and which
// form the user met last. A window system's half draws from it and never reads
// the program's objects.
#pragma once

#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/activation_order.h"
#include "ui/threaded/window_commands.h"

namespace ui::threaded {

class ControlMirror {
 public:
  void Introduce(const ControlIntroduced& introduced);
  // Stores the new values; a form shown or hidden moves in the activation order.
  void Change(const ControlChanged& changed);
  void Remove(ControlId id);
  // Forgets everything: the program has ended.
  void Clear();

  // Null for a control the mirror does not know.
  const ControlState* Find(ControlId id) const;
  // 0 for a form.
  ControlId Parent(ControlId id) const;
  // In the order of construction.
  const std::vector<ControlId>& Children(ControlId id) const;
  ControlId FormOf(ControlId id) const;

  // The controls the Tab key goes through on a form: each parent's children by
  // TabOrder (equal values in the order of construction), a control with
  // children standing for them, leaving out those without TabStop and those
  // that takes_focus says cannot take the keyboard focus.
  std::vector<ControlId> TabChain(ControlId form, const std::function<bool(ControlId)>& takes_focus) const;

  void Activated(ControlId form) { activation_.Activated(form); }
  // The most recently activated form that is shown; 0 when none is.
  ControlId FrontForm() const { return activation_.Front(); }

 private:
  struct Node {
    ControlState state;
    ControlId parent = 0;
    std::vector<ControlId> children;
  };
  void CollectTabStops(ControlId parent, const std::function<bool(ControlId)>& takes_focus,
                       std::vector<ControlId>& chain) const;

  std::unordered_map<ControlId, Node> nodes_;
  ActivationOrder<ControlId> activation_;
};

}  // namespace ui::threaded
