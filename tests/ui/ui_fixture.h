// A headless application to run the ui layer in, and small forms to test with.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/application.h"
#include "ui/controls.h"
#include "ui/form.h"
#include "ui/headless/headless_backend.h"
#include "ui/timer.h"

namespace ui::testing {

// Records what the backend is told, as short lines.
class RecordingObserver : public headless::Observer {
 public:
  void ControlChanged(Control& control, Property property) override {
    lines.push_back(control.Name() + " " + std::to_string(static_cast<int>(property)));
  }
  std::vector<std::string> lines;
};

class HeadlessTest : public ::testing::Test {
 protected:
  headless::HeadlessBackend backend;
  Application app{backend};
};

// A form with one control of each kind, named as the program names its controls.
class SampleForm : public Form {
 public:
  explicit SampleForm(Application& app) : Form(app) {
    SetName("SampleForm");
    SetCaption("Sample");
    for (auto [control, name] : {std::pair<Control*, const char*>{&panel, "panel"}, {&button, "button"},
                                 {&combo, "combo"}, {&edit, "edit"}, {&label, "label"},
                                 {&memo, "memo"}, {&progress, "progress"}}) {
      control->SetName(name);
    }
  }
  Panel panel{*this};
  Button button{panel};
  ComboBox combo{*this};
  Edit edit{*this};
  Label label{*this};
  Memo memo{*this};
  ProgressBar progress{*this};
};

}  // namespace ui::testing
