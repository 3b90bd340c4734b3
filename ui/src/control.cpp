/*
 * Holds a control's values and reports each change to the application's backend as a Property.
 * Controls form a tree whose root is the form, which is found by walking up the parents. Focus,
 * font and whether the user's input counts are all decided along that chain. A control joins its
 * parent's children when constructed, and on destruction it unhooks from its parent, its children
 * and its form's active control.
 */
#include "ui/control.h"

#include <algorithm>

#include "ui/application.h"
#include "ui/form.h"

namespace ui {
namespace {

const Font& DefaultFormFont() {
  static const Font font{"MS Sans Serif", 8, false};
  return font;
}

// Only forms are constructed without a parent, so the root is a form.
template <class C>
C& RootOf(C& control) {
  C* root = &control;
  while (root->Parent() != nullptr) root = root->Parent();
  return *root;
}

}  // namespace

Control::Control(Control& parent) : app_(parent.app_), parent_(&parent) {
  parent.children_.push_back(this);
}

// A form starts hidden and has no parent, so it is its own root.
Control::Control(Application& app) : app_(&app), visible_(false) {}

Control::~Control() {
  // Children normally go first; one that outlives us must not reach back.
  for (Control* child : children_) child->parent_ = nullptr;
  if (parent_ != nullptr) {
    std::erase(parent_->children_, this);
    // Clears the form's record of the active control, so it never points at a destroyed control.
    Form& form = OwnerForm();
    if (form.ActiveControl() == this) form.SetActiveControl(nullptr);
  }
  app_->GetBackend().ControlDestroyed(*this);
}

Form& Control::OwnerForm() { return static_cast<Form&>(RootOf(*this)); }

void Control::SetBounds(int left, int top, int width, int height) {
  SetProperty(bounds_, Bounds{left, top, width, height}, Property::Bounds);
}

void Control::SetVisible(bool visible) {
  // A form's visibility is reported as Shown and any other control's as Visible; the backend moves
  // forms in its activation order only on Shown.
  SetProperty(visible_, visible, parent_ != nullptr ? Property::Visible : Property::Shown);
}

bool Control::ReactsToUser() const {
  // For example, a visible, enabled button on a hidden panel returns false, because every ancestor
  // must also be visible and enabled.
  for (const Control* control = this; control != nullptr; control = control->parent_) {
    if (!control->visible_ || !control->enabled_) return false;
  }
  return true;
}

void Control::SetEnabled(bool enabled) { SetProperty(enabled_, enabled, Property::Enabled); }

void Control::SetCaption(std::string caption) {
  SetProperty(text_, std::move(caption), Property::Caption);
}

const Font& Control::EffectiveFont() const {
  if (font_) return *font_;
  // The font is inherited up the tree, and a form without its own font falls back to the default.
  return parent_ != nullptr ? parent_->EffectiveFont() : DefaultFormFont();
}

void Control::SetFont(Font font) {
  SetProperty(font_, std::optional<Font>(std::move(font)), Property::Font);
}

void Control::SetColor(Color color) { SetProperty(color_, color, Property::Color); }

void Control::SetTabStop(bool tab_stop) { SetProperty(tab_stop_, tab_stop, Property::TabStop); }

void Control::SetTabOrder(int order) { SetProperty(tab_order_, order, Property::TabOrder); }

// A disabled control cannot take the focus, as on every window system we draw on.
void Control::SetFocus() {
  for (const Control* control = this; control != nullptr; control = control->parent_) {
    if (!control->enabled_) return;
  }
  OwnerForm().SetActiveControl(this);
}

bool Control::Focused() const {
  return static_cast<const Form&>(RootOf(*this)).ActiveControl() == this;
}

void Control::UserClick() {
  if (ReactsToUser() && OnClick) OnClick(*this);
}

void Control::Changed(Property property) { app_->GetBackend().ControlChanged(*this, property); }

}  // namespace ui
