/*
 * Turns the headless backend's notifications into transcript lines. Control changes and
 * destructions are forwarded. A shown message box only flushes, and its line is written once it is
 * answered. Bringing something to the front writes a "front" line naming the message box text and
 * the described window, with null for whichever is absent.
 */
#include "transcript_observer.h"

#include "control_description.h"
#include "names.h"
#include "ui/form.h"

namespace sim {
namespace {

// Button and icon values not listed here print as "other" through NameOf.
constexpr Names<ui::MessageButtons, 2> kButtonNames{
    {{"ok", ui::MessageButtons::Ok}, {"yes_no", ui::MessageButtons::YesNo}}};
constexpr Names<ui::MessageIcon, 3> kIconNames{{{"none", ui::MessageIcon::None},
                                                {"information", ui::MessageIcon::Information},
                                                {"error", ui::MessageIcon::Error}}};

Event OptionalText(const std::optional<std::string>& text) {
  // A missing title prints as null, so the field is always present.
  return text ? Event(*text) : Event(nullptr);
}

}  // namespace

// The property is ignored because the transcript compares the whole described state.
void TranscriptObserver::ControlChanged(ui::Control& control, ui::Property /*property*/) {
  transcript_.ControlChanged(control);
}

void TranscriptObserver::ControlDestroyed(ui::Control& control) {
  transcript_.ControlDestroyed(control);
}

void TranscriptObserver::MessageBoxShown(const ui::MessageBoxRequest& /*request*/) {
  // The box's line comes once it is answered; what led up to it goes first.
  transcript_.Flush();
}

void TranscriptObserver::MessageBoxAnswered(const ui::headless::MessageBoxRecord& record) {
  const ui::MessageBoxRequest& request = record.request;
  Event fields{{"text", request.text},
               {"title", OptionalText(request.title)},
               {"buttons", NameOf(kButtonNames, request.buttons, "other")},
               {"icon", NameOf(kIconNames, request.icon, "other")},
               {"answer", NameOf(kAnswerNames, record.answer, "other")}};
  // For example, a box shown at 1000 and answered at 1000 has no shown_at; one answered at 1500
  // gets shown_at 1000.
  if (record.answered_at != record.shown_at) fields["shown_at"] = record.shown_at;
  // The line is stamped with the answer time, not the show time.
  transcript_.AddAt(record.answered_at, "message_box", fields);
  // The extra "error" line follows the message_box line with the same time.
  if (record.unanswered) {
    transcript_.AddAt(record.answered_at, "error",
                      {{"error", "a question the scenario has no answer for; answered No"},
                       {"text", request.text}});
  }
}

void TranscriptObserver::BroughtToFront(const ui::headless::FrontRecord& record) {
  Event fields{{"message_box", nullptr}, {"window", nullptr}};
  if (record.message_box) fields["message_box"] = record.message_box->text;
  if (record.form != nullptr) {
    const auto state = DescribeControl(*record.form);
    // Only the description's "window" field is kept.
    if (state) fields["window"] = (*state)["window"];
  }
  transcript_.AddAt(record.at, "front", fields);
}

}  // namespace sim
