// The transcript of a run: its lines and what they carry.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "app/texts.h"
#include "scenario_support.h"
#include "sim/sha256.h"

namespace {

using namespace sim_test;

// Key order is checked as well as values: t must be each line's first member and event its second.
// Times may repeat but never go down, and since last starts at 0, a negative time also fails.
void ExpectTimeAndEventFirstInOrder(const RunResult& result) {
  std::int64_t last = 0;
  for (const Event& line : result.events) {
    ASSERT_GE(line.size(), 2u);
    EXPECT_EQ(line.begin().key(), "t");
    EXPECT_EQ(std::next(line.begin()).key(), "event");
    EXPECT_GE(line["t"].get<std::int64_t>(), last) << line.dump();
    last = line["t"];
  }
}

TEST(Transcript, EveryLineStartsWithItsTimeAndEventInOrder) {
  const RunResult result = RunFile("update_default_drive_restart_accepted.json");
  ExpectTimeAndEventFirstInOrder(result);
  // The last line is the exit line, and its code matches the run's exit_code.
  EXPECT_EQ(result.events.back()["event"], "exit");
  EXPECT_EQ(result.events.back()["code"], 0);
  EXPECT_EQ(result.exit_code, 0);
}

TEST(Transcript, CommandsCarryTheirBytesAndAFingerprintOfWhatTheySend) {
  const RunResult result = RunFile("update_default_drive_restart_accepted.json");
  const std::vector<Event> commands = result.Of("command");
  const Event first = commands.front();
  EXPECT_EQ(first["name"], "inquiry");
  // The fifth byte, 24 hex, is 36, the same as the length field.
  EXPECT_EQ(first["cdb"], "12 00 00 00 24 00 00 00 00 00 00 00");
  EXPECT_EQ(first["direction"], "in");
  EXPECT_EQ(first["length"], 36);
  EXPECT_EQ(first["status"], 1);
  // An "in" command carries no fingerprint; only data sent out to the drive is hashed.
  EXPECT_FALSE(first.contains("data_sha256")) << "only data sent to the drive";

  // The vendor setting written back: the default block 7 with 'N' for 'Y'.
  std::vector<std::uint8_t> block7(128, 0);
  block7[7] = 'N';
  const std::uint8_t id_pairs[] = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
  std::copy(std::begin(id_pairs), std::end(id_pairs), block7.begin() + 122);
  // The projection compares each command's name with the name being sought, and the first match is
  // taken.
  const auto write = std::ranges::find(commands, Event("write_vendor_block"),
                                       [](const Event& c) { return c["name"]; });
  ASSERT_NE(write, commands.end());
  EXPECT_EQ((*write)["direction"], "out");
  // The fingerprint must equal the hex SHA-256 of the block built above.
  EXPECT_EQ((*write)["data_sha256"], sim::Sha256Hex(block7));

  // The drive's unit attention after programming, with its sense.
  const auto attention = std::ranges::find(commands, Event("test_unit_ready"),
                                           [](const Event& c) { return c["name"]; });
  ASSERT_NE(attention, commands.end());
  EXPECT_EQ((*attention)["sense"], "06 29 00");
}

TEST(Transcript, WindowsControlsAndTheProgressBarShowTheStatesTheProgramLeftThemIn) {
  const RunResult result = RunFile("update_default_drive_restart_accepted.json");
  // Each ProgressBar1 line gives one (max, position) pair. The bar starts at max 100, then
  // switches to max 60 and climbs 0, 45, 48, 60.
  std::vector<std::pair<int, int>> bar;  // maximum and position
  for (const Event& control : result.Of("control")) {
    if (control["control"] == "ProgressBar1") bar.emplace_back(control["max"], control["position"]);
  }
  EXPECT_EQ(bar,
            (std::vector<std::pair<int, int>>{{100, 0}, {60, 0}, {60, 45}, {60, 48}, {60, 60}}));

  std::vector<bool> close_box;
  for (const Event& window : result.Of("window")) {
    // Only lines that show Form1 count, so the list holds the close-box state at each time the
    // window was shown.
    if (window["window"] == "Form1" && window["shown"] == true) {
      close_box.push_back(window["close_box"]);
    }
  }
  EXPECT_EQ(close_box, (std::vector<bool>{true, false})) << "the update takes the close box away";

  // The final box is the flash-ok question with Yes/No buttons, and the scenario answered it yes.
  const Event box = result.Of("message_box").back();
  EXPECT_EQ(box["text"], app::texts::kFlashOk);
  EXPECT_EQ(box["title"], "OK");
  EXPECT_EQ(box["buttons"], "yes_no");
  EXPECT_EQ(box["answer"], "yes");
}

TEST(Transcript, TheEndOfARunShowsFlashFilesLibraryAndRestart) {
  const RunResult result = RunFile("update_default_drive_restart_accepted.json");
  const Event flash = result.Of("flash").at(0);
  EXPECT_EQ(flash["adapter"], 0);
  EXPECT_EQ(flash["target"], 0);
  EXPECT_EQ(flash["changed"], true);
  // The flash fingerprint is 64 characters long, the length of a hex SHA-256.
  EXPECT_EQ(flash["sha256"].get<std::string>().size(), 64u);
  EXPECT_EQ(result.Of("file_deleted").at(0)["existed"], true);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
  EXPECT_EQ(result.Of("restart").at(0)["requested"], true);

  // Without the user's actions nothing is written, and the run ends once the
  // program can only wait.
  const RunResult idle = sim::RunScenario(Json::object());
  EXPECT_EQ(idle.Of("flash").at(0)["changed"], false);
  EXPECT_EQ(idle.Of("stalled").size(), 1u);
  EXPECT_TRUE(idle.Of("file_deleted").empty());
  EXPECT_EQ(idle.Of("restart").at(0)["requested"], false);
}

// Answers by text come first, then the queue in order; a question nobody
// answers is answered No and marked as an error of the scenario.
TEST(Transcript, MessageBoxesAreAnsweredByTextThenInOrder) {
  Json scenario;
  scenario["actions"] = Json::array({{{"at", 1}, {"do", "accept"}}, {{"at", 2}, {"do", "update"}}});
  // The first answer is "ok", given 4 ticks after its box appears; the second is a plain "no",
  // given at once.
  scenario["answers"] = Json::array({{{"answer", "ok"}, {"after", 4}}, "no"});
  const RunResult declined = sim::RunScenario(scenario);
  const std::vector<Event> boxes = declined.Of("message_box");
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0]["shown_at"], 1000);
  // The box shown at 1000 is answered at 1000 + 4 × 1000 = 5000.
  EXPECT_EQ(boxes[0]["t"], 5000) << "the user read the notice for four ticks";
  EXPECT_FALSE(boxes[1].contains("shown_at")) << "answered at once";
  // The box line is written at its answer time, so the time order must still hold with shown_at
  // earlier.
  ExpectTimeAndEventFirstInOrder(declined);
  EXPECT_EQ(boxes[1]["text"], app::texts::kFlashOk);
  EXPECT_EQ(boxes[1]["answer"], "no");
  EXPECT_TRUE(declined.Of("error").empty());
  EXPECT_EQ(declined.Of("restart").at(0)["requested"], false);

  // Without answers, only the flash-ok question counts as an error; the notice before it raises
  // none.
  scenario.erase("answers");
  const RunResult unanswered = sim::RunScenario(scenario);
  const std::vector<Event> errors = unanswered.Of("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0]["text"], app::texts::kFlashOk);
  EXPECT_EQ(unanswered.Of("message_box").back()["answer"], "no");
}

TEST(Transcript, ASecondStartBringsTheRunningProgramForward) {
  Json scenario;
  // The second start comes at tick 1, while the first instance is running.
  scenario["actions"] = Json::array({{{"at", 1}, {"do", "second_start"}}});
  const RunResult result = sim::RunScenario(scenario);
  const std::vector<Event> front = result.Of("front");
  ASSERT_EQ(front.size(), 1u);
  EXPECT_EQ(front[0]["window"], "FlashUpdater");
}

// The line after a command is the first thing that happened after it.
Event After(const RunResult& result, const Event& line) {
  const auto found = std::ranges::find(result.events, line);
  EXPECT_NE(found, result.events.end());
  return found == result.events.end() || std::next(found) == result.events.end() ? Event::object()
                                                                                 : *std::next(found);
}

// A drive's delays pass on the run's virtual clock: the command's line says when it
// completed, and the program goes on from that moment.
TEST(Transcript, DelayedCommandsCompleteOnTheVirtualClock) {
  // The first read_flash_size is delayed 250 ms and the first program_flash 60000 ms. The request
  // bound of 120000 is above both, so each wait ends by completion.
  Json scenario = OneDriveScenario(
      "B361", {{"faults", Json::array({{{"command", "read_flash_size"}, {"nth", 1}, {"delay_ms", 250}},
                                       {{"command", "program_flash"}, {"nth", 1}, {"delay_ms", 60000}}})}});
  scenario["actions"] = Json::array({{{"at", 1}, {"do", "accept"}}, {{"at", 2}, {"do", "update"}}});
  scenario["answers"] = Json::array({"ok", "yes"});
  scenario["request_bound_ms"] = 120000;
  const RunResult result = sim::RunScenario(scenario);
  ExpectTimeAndEventFirstInOrder(result);

  // This returns the first command with the name; when there is none, it records a failure and
  // returns a line with t 0, so the reads below still work.
  const auto command = [&result](const std::string& name) {
    const std::vector<Event> commands = result.Of("command");
    const auto found = std::ranges::find(commands, Event(name), [](const Event& c) { return c["name"]; });
    if (found != commands.end()) return *found;
    ADD_FAILURE() << "no " << name << " command";
    return Event{{"t", 0}};
  };
  const Event size = command("read_flash_size");
  // The line is stamped when the command is sent, at 0; completed_at holds 250, and the next line
  // is at 250.
  EXPECT_EQ(size["t"], 0);
  EXPECT_EQ(size.value("delivery", ""), "delayed");
  EXPECT_EQ(size.value("completed_at", 0), 250);
  EXPECT_EQ(size.value("status", 0), 1);
  EXPECT_EQ(After(result, size).value("t", 0), 250);

  const Event programming = command("program_flash");
  // The programming delay is added to its send time to give completed_at.
  EXPECT_EQ(programming.value("completed_at", 0), programming["t"].get<std::int64_t>() + 60000);
  EXPECT_GE(After(result, programming).value("t", 0), programming.value("completed_at", 0));
  EXPECT_EQ(MessageTexts(result).back(), app::texts::kFlashOk);
  EXPECT_FALSE(command("inquiry").contains("completed_at")) << "only delayed commands";
}

// The request bound counts on the same clock: a delay beyond it ends the wait once
// the bound has passed in virtual time, seen at most one pause (2 ms) late.
TEST(Transcript, TheRequestBoundCountsVirtualTime) {
  Json scenario = OneDriveScenario(
      "B361", {{"faults", Json::array({{{"command", "read_flash_size"}, {"nth", 1}, {"delay_ms", 5000}}})}});
  // The delay of 5000 is beyond the bound of 3000, so the wait must end between 3000 and 3002, not
  // at 5000, while completed_at still shows 5000.
  scenario["request_bound_ms"] = 3000;
  const RunResult result = sim::RunScenario(scenario);
  const Event size = result.Of("command").back();
  EXPECT_EQ(size["name"], "read_flash_size");
  EXPECT_EQ(size.value("completed_at", 0), 5000);
  const Event next = After(result, size);
  EXPECT_GE(next.value("t", 0), 3000);
  EXPECT_LE(next.value("t", 0), 3002);
  EXPECT_EQ(next.value("event", ""), "message_box");
  // The failed request leads to a single message box and nothing else is shown.
  EXPECT_EQ(MessageTexts(result), std::vector<std::string>{app::texts::kNoOstraCommands});
}

// The short request bound ends a command that never completes; the transport
// then refuses every later command.
TEST(Transcript, ACommandThatNeverCompletesEndsQuickly) {
  Json scenario = OneDriveScenario(
      "B361",
      {{"faults",
        Json::array({{{"command", "read_flash_size"}, {"nth", 1}, {"never_complete", true}}})}});
  // With a bound of 50 ms, the command that never completes is given up early. Its line says
  // "never" and has no status, and the program shows a single message.
  scenario["request_bound_ms"] = 50;
  const RunResult result = sim::RunScenario(scenario);
  const Event last = result.Of("command").back();
  EXPECT_EQ(last["name"], "read_flash_size");
  EXPECT_EQ(last["delivery"], "never");
  EXPECT_FALSE(last.contains("status"));
  EXPECT_EQ(MessageTexts(result), std::vector<std::string>{app::texts::kNoOstraCommands});
}

// A drive's text need not be UTF-8; the transcript writes such bytes replaced
// (U+FFFD) and the run goes on to its end.
TEST(Transcript, DriveTextThatIsNotUtf8IsWrittenReplaced) {
  const RunResult result = RunFile("main_window_drive_text_that_is_not_utf8_is_written_replaced.json");
  // The event keeps the raw byte 0xFF as the drive sent it.
  EXPECT_EQ(LastControl(result, "cbDrv")["lines"][0],
            "ZEB\xFF    DVD-RW ZD-B16   B360") << "the events keep the drive's bytes";
  const std::vector<std::string> lines = result.Lines();
  // The written line for the drive list is found by text, because Lines() holds the serialized
  // form.
  const auto list = std::ranges::find_if(lines, [](const std::string& line) {
    return line.find("\"control\":\"cbDrv\"") != std::string::npos &&
           line.find("\"lines\":[\"ZEB") != std::string::npos;
  });
  ASSERT_NE(list, lines.end());
  // In the written line, the byte becomes U+FFFD, the UTF-8 bytes EF BF BD.
  EXPECT_NE(list->find("\"ZEB\xEF\xBF\xBD    DVD-RW ZD-B16   B360\""), std::string::npos) << *list;
  // There is one written line for each event, so the replacement dropped no line and the run
  // reached its exit.
  EXPECT_EQ(lines.size(), result.events.size());
  EXPECT_EQ(result.events.back()["event"], "exit");
}

}  // namespace
