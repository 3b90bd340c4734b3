// Which visible form the user met last: a backend brings it forward when a later
// start of the program asks for the running one.
#pragma once

#include <vector>

namespace ui {

class Control;
class Form;

class ActivationOrder {
 public:
  // The form was activated.
  void Activated(Form& form);
  // The form was shown (and so activated) or hidden.
  void ShownChanged(Form& form);
  // The form was hidden or destroyed.
  void Left(const Control& form);
  // The most recently activated form that is still up; null when none is.
  Form* Front() const;

 private:
  std::vector<Form*> forms_;  // least recent first
};

}  // namespace ui
