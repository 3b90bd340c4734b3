// Passes what the headless backend is told on to the transcript.
#pragma once

#include "transcript.h"
#include "ui/headless/observer.h"

namespace sim {

class TranscriptObserver final : public ui::headless::Observer {
 public:
  explicit TranscriptObserver(Transcript& transcript) : transcript_(transcript) {}

  void ControlChanged(ui::Control& control, ui::Property property) override;
  void ControlDestroyed(ui::Control& control) override;
  void MessageBoxShown(const ui::MessageBoxRequest& request) override;
  void MessageBoxAnswered(const ui::headless::MessageBoxRecord& record) override;
  void BroughtToFront(const ui::headless::FrontRecord& record) override;

 private:
  Transcript& transcript_;
};

}  // namespace sim
