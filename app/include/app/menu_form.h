// Unit Menu: the agreement dialog, the first window the user sees.
#pragma once

#include "app/program.h"
#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"

namespace app {

class TFlashUpdater : public ui::Form {
 public:
  TFlashUpdater(ui::Application& application, Program& program);

  ui::Memo mMessage{*this};
  ui::Button btnEnd{*this};
  ui::Button btnOk{*this};
  ui::Label Label1{*this};
  ui::Label Label2{*this};

  void FormCreate(ui::Component& sender);
  void btnOkClick(ui::Component& sender);
  void btnEndClick(ui::Component& sender);

 private:
  Program& program_;
};

}  // namespace app
