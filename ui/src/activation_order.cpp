/*
 * Keeps forms in the order they were activated, the latest at the back; Activated removes a form
 * before appending it, so each form appears at most once.
 */
#include "ui/activation_order.h"

#include <algorithm>

#include "ui/form.h"

namespace ui {

void ActivationOrder::Activated(Form& form) {
  Left(form);
  forms_.push_back(&form);
}

void ActivationOrder::ShownChanged(Form& form) {
  if (form.Visible()) {
    Activated(form);
  } else {
    Left(form);
  }
}

void ActivationOrder::Left(const Control& form) {
  std::erase(forms_, &form);
}

Form* ActivationOrder::Front() const { return forms_.empty() ? nullptr : forms_.back(); }

}  // namespace ui
