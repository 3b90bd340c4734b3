/*
 * The GUI thread's copy of the control tree, built from the commands the program thread hands
 * over. Each node keeps the latest ControlState, its parent id and its children in the order they
 * arrived. Introduce, Change and Remove apply ControlIntroduced, ControlChanged and ControlGone,
 * and report visibility changes and removals to activation_. Lookups by id answer safely for
 * unknown ids, and TabChain walks the tree for focus order.
 */
#include "ui/threaded/control_mirror.h"

#include <algorithm>

namespace ui::threaded {

// A node with this id is replaced. A parent that is unknown, such as 0 for a form, gets no child
// entry, so the node becomes a root.
void ControlMirror::Introduce(const ControlIntroduced& introduced) {
  nodes_[introduced.id] = Node{introduced.state, introduced.parent, {}};
  if (const auto parent = nodes_.find(introduced.parent); parent != nodes_.end()) {
    parent->second.children.push_back(introduced.id);
  }
}

// Changes for an id that was never introduced, or was already removed, are ignored.
void ControlMirror::Change(const ControlChanged& changed) {
  const auto node = nodes_.find(changed.id);
  if (node == nodes_.end()) return;
  node->second.state = changed.state;
  if (changed.property == Property::Shown) activation_.ShownChanged(changed.id, changed.state.visible);
}

void ControlMirror::Remove(ControlId id) {
  const auto node = nodes_.find(id);
  if (node == nodes_.end()) return;
  if (const auto parent = nodes_.find(node->second.parent); parent != nodes_.end()) {
    std::erase(parent->second.children, id);
  }
  // Children normally go first; one that outlives its parent becomes a root.
  for (const ControlId child : node->second.children) nodes_.at(child).parent = 0;
  nodes_.erase(node);
  activation_.Left(id);
}

// Assigning a fresh mirror empties nodes_ and resets activation_ as well.
void ControlMirror::Clear() { *this = ControlMirror(); }

const ControlState* ControlMirror::Find(ControlId id) const {
  const auto node = nodes_.find(id);
  return node == nodes_.end() ? nullptr : &node->second.state;
}

ControlId ControlMirror::Parent(ControlId id) const {
  const auto node = nodes_.find(id);
  return node == nodes_.end() ? 0 : node->second.parent;
}

const std::vector<ControlId>& ControlMirror::Children(ControlId id) const {
  // Unknown ids get a shared static empty vector, so the returned reference outlives the call.
  static const std::vector<ControlId> none;
  const auto node = nodes_.find(id);
  return node == nodes_.end() ? none : node->second.children;
}

// Climbs parents until Parent returns 0. For example, button 7 in panel 5 on form 2 gives 2, and
// an unknown id comes back unchanged.
ControlId ControlMirror::FormOf(ControlId id) const {
  while (const ControlId parent = Parent(id)) id = parent;
  return id;
}

std::vector<ControlId> ControlMirror::TabChain(ControlId form,
                                               const std::function<bool(ControlId)>& takes_focus) const {
  std::vector<ControlId> chain;
  CollectTabStops(form, takes_focus, chain);
  return chain;
}

void ControlMirror::CollectTabStops(ControlId parent, const std::function<bool(ControlId)>& takes_focus,
                                    std::vector<ControlId>& chain) const {
  // The stable sort on a copy keeps introduction order among equal tab orders. A child with
  // children of its own is entered in its place and never added itself.
  std::vector<ControlId> children = Children(parent);
  std::ranges::stable_sort(children, {}, [this](ControlId child) { return Find(child)->tab_order; });
  for (const ControlId child : children) {
    if (!Children(child).empty()) {
      CollectTabStops(child, takes_focus, chain);
    } else if (Find(child)->tab_stop && takes_focus(child)) {
      chain.push_back(child);
    }
  }
}

}  // namespace ui::threaded
