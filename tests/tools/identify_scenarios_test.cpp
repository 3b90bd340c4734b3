// The drive identification as the emulated drives show it: the flash layout of
// each model family, the image of B and D drives, failing commands and the device
// ID check, each with its messages and what the program does next.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "app/texts.h"
#include "scenario_support.h"

namespace {

using namespace sim_test;

// These are the four identification fields the tests compare. Mode 1 goes with the raw image and
// mode 2 with the container, as the B and D cases below pair them.
struct Layout {
  std::uint32_t start;
  std::uint32_t end;
  std::uint32_t block_size;
  int mode;
};

void ExpectLayout(const Event& identification, const Layout& layout) {
  EXPECT_EQ(identification["FlashStart"], layout.start);
  EXPECT_EQ(identification["FlashEnd"], layout.end);
  EXPECT_EQ(identification["BlockSize"], layout.block_size);
  EXPECT_EQ(identification["PackageMode"], layout.mode);
}

// std::ranges::count returns the range's difference type, hence long.
long Count(const std::vector<std::string>& names, const std::string& name) {
  return std::ranges::count(names, name);
}

// Used for B and D drives that get the container's range, and for the raw image whose range still
// comes from the header.
constexpr std::uint32_t kContainerEnd = 881'454 + 32;  // the sample container with its header

// Covers every letter of the table except B and D. E starts at 0x1000, L, N, S and V at 0x2000,
// and all the others at 0; the block size varies with the family. None of these drives is asked
// its flash size, so FlashSize and ContainerPayloadLength stay 0, and each passes the device ID
// check without a message.
TEST(IdentificationScenarios, EveryFamilyOfTheTableGetsItsLayout) {
  const struct {
    char letter;
    Layout layout;
  } rows[] = {
      {'E', {0x1000, 0x20000, 0xF800, 1}}, {'L', {0x2000, 0x40000, 0xF800, 1}},
      {'N', {0x2000, 0x40000, 0xF800, 1}}, {'S', {0x2000, 0x40000, 0xF800, 1}},
      {'V', {0x2000, 0x40000, 0xF800, 1}}, {'M', {0, 0x20000, 0x80, 1}},
      {'F', {0, 0x20000, 0x80, 1}},        {'W', {0, 0x10000, 0x80, 1}},
      {'C', {0, 0x10000, 0x80, 1}},        {'U', {0, 0x80000, 0x8000, 1}},
      {'A', {0, 0x80000, 0x8000, 1}},      {'G', {0, 0x80000, 0x8000, 1}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.letter);
    const std::string letter(1, row.letter);
    const RunResult result =
        sim::RunScenario(OneDriveScenario(letter + "361", {{"model_letter", letter}}));
    const Event identification = Identification(result);
    EXPECT_EQ(identification["ModelLetter"], letter);
    ExpectLayout(identification, row.layout);
    EXPECT_TRUE(MessageTexts(result).empty());
    EXPECT_EQ(Count(CommandNames(result), "read_flash_size"), 0) << "only B and D drives are asked";
    EXPECT_EQ(identification["FlashSize"], 0);
    EXPECT_EQ(identification["ContainerPayloadLength"], 0);
    EXPECT_EQ(identification["DeviceId"], "5A 45 42");
    EXPECT_EQ(identification["DeviceIdCheck"], "accepted");
    EXPECT_TRUE(EverShown(result, "FlashUpdater"));
  }
}

TEST(IdentificationScenarios, ALowerCaseLetterIsNotInTheTable) {
  // The table matches only upper case. 'e' gets kModelNotSupported, an all-zero range with mode 1
  // and no device ID check, yet the updater window still opens.
  const RunResult result = RunFile("identify_lower_case_model_letter_not_supported.json");
  EXPECT_EQ(MessageTexts(result), std::vector<std::string>{app::texts::kModelNotSupported});
  const Event identification = Identification(result);
  EXPECT_EQ(identification["ModelLetter"], "e");
  ExpectLayout(identification, {0, 0, 0, 1});
  EXPECT_EQ(identification["DeviceIdCheck"], "not_reached");
  EXPECT_TRUE(EverShown(result, "FlashUpdater")) << "the program goes on";
}

// B and D drives by flash size and package number.
TEST(IdentificationScenarios, BAndDDrivesByFlashSizeAndPackageNumber) {
  // On a 2 MiB flash, a version below 330 is incompatible and ends the program, while 330 and
  // above get the container. On a 1 MiB flash, 329 sets nothing and shows no message, and 330 and
  // above get the raw image up to 0x200000.
  const struct {
    const char* version;
    std::uint32_t flash_size;
    bool incompatible;
    Layout layout;
  } cases[] = {
      {"B329", 0x200000, true, {0, 0, 0, 1}},
      {"B330", 0x200000, false, {0, kContainerEnd, 0x8000, 2}},
      {"B361", 0x200000, false, {0, kContainerEnd, 0x8000, 2}},
      {"D329", 0x200000, true, {0, 0, 0, 1}},
      {"D330", 0x200000, false, {0, kContainerEnd, 0x8000, 2}},
      {"D361", 0x200000, false, {0, kContainerEnd, 0x8000, 2}},
      {"B329", 0x100000, false, {0, 0, 0, 1}},  // nothing is set
      {"D329", 0x100000, false, {0, 0, 0, 1}},
      {"B330", 0x100000, false, {0, 0x200000, 0x8000, 1}},
      {"B361", 0x100000, false, {0, 0x200000, 0x8000, 1}},
      {"D330", 0x100000, false, {0, 0x200000, 0x8000, 1}},
      {"D361", 0x100000, false, {0, 0x200000, 0x8000, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.version) + " on " + std::to_string(c.flash_size));
    const std::string letter(1, c.version[0]);
    const RunResult result = sim::RunScenario(
        OneDriveScenario(c.version, {{"model_letter", letter}, {"flash_size", c.flash_size}}));
    const Event identification = Identification(result);
    ExpectLayout(identification, c.layout);
    EXPECT_EQ(identification["FlashSize"], c.flash_size);
    // Only container mode reports the header's payload length; the raw image and an unset layout
    // report 0.
    EXPECT_EQ(identification["ContainerPayloadLength"], c.layout.mode == 2 ? 881'454 : 0);
    if (c.incompatible) {
      EXPECT_EQ(MessageTexts(result), std::vector<std::string>{app::texts::kFirmwareIncompatible});
      // The incompatible drive is refused right after its flash size is read.
      EXPECT_EQ(CommandNames(result).back(), "read_flash_size") << "no command after the message";
      EXPECT_EQ(identification["DeviceIdCheck"], "not_reached");
      EXPECT_FALSE(EverShown(result, "FlashUpdater")) << "the program ends";
    } else {
      EXPECT_TRUE(MessageTexts(result).empty());
      EXPECT_EQ(identification["DeviceIdCheck"], "accepted");
      EXPECT_TRUE(EverShown(result, "FlashUpdater"));
    }
  }
}

TEST(IdentificationScenarios, OneDifferingMagicByteKeepsTheRawImageButTheRangeFromTheHeader) {
  const RunResult result = RunFile("identify_one_differing_magic_byte_keeps_the_raw_image.json");
  // The raw image is kept (mode 1), while FlashEnd still comes from the header's payload length.
  ExpectLayout(Identification(result), {0, kContainerEnd, 0x8000, 1});
  EXPECT_TRUE(MessageTexts(result).empty());
}

TEST(IdentificationScenarios, TheContainerRangeIsThePayloadLengthOfTheHeaderPlusTheHeader) {
  Json scenario = OneDriveScenario("B361");
  // 1001 payload bytes plus the 32-byte header give FlashEnd 1033.
  scenario["package"]["container_payload_length"] = 1001;
  ExpectLayout(Identification(sim::RunScenario(scenario)), {0, 1033, 0x8000, 2});
}

// With its header (and the byte an odd length adds) the container must fit its
// area, the sum taken without wrapping: else no layout is set at all.
TEST(IdentificationScenarios, AContainerThatDoesNotFitItsAreaGivesNoLayout) {
  // Traced: 1'048'543 is odd, so one byte is added, and 1'048'544 + 32 = 1'048'576 exactly fills
  // the area; FlashEnd is 1'048'543 + 32 = 1'048'575, without the added byte. 1'048'545 would need
  // 1'048'578 bytes and gets no layout. 0xFFFF'FFE0 + 32 would wrap to 0 in 32 bits and must still
  // be rejected.
  const struct {
    std::uint32_t payload_length;
    Layout layout;
  } cases[] = {
      {1'048'543, {0, 1'048'575, 0x8000, 2}},  // made even, it fills the area
      {1'048'544, {0, 1'048'576, 0x8000, 2}},
      {1'048'545, {0, 0, 0, 1}},
      {0xFFFF'FFE0, {0, 0, 0, 1}},  // a 32-bit sum would give 0
      {0xFFFF'FFF0, {0, 0, 0, 1}},  // ... and 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.payload_length);
    Json scenario = OneDriveScenario("B361");
    scenario["package"]["container_payload_length"] = c.payload_length;
    const RunResult result = sim::RunScenario(scenario);
    const Event identification = Identification(result);
    ExpectLayout(identification, c.layout);
    // The header's length is reported as read, even when it gave no layout.
    EXPECT_EQ(identification["ContainerPayloadLength"], c.payload_length);
    EXPECT_TRUE(MessageTexts(result).empty());
  }
}

// Each command of the identification failing, and where the program goes on.
TEST(IdentificationScenarios, AFailingCommandShowsItsMessageAndTheProgramGoesOn) {
  // Failures before the layout is known give kNoOstraCommands and no layout, and ModelLetter is 0
  // where no letter was stored. The second read_vendor_block comes after the layout is set, so its
  // failure gives kNoZebCommands, keeps the container layout and skips the device ID check.
  const struct {
    const char* command;
    int nth;  // the model scan sends the first vendor header and model info
    const char* message;
    Json model_letter;
    Layout layout;
    const char* id_check;
  } cases[] = {
      {"read_vendor_header", 2, app::texts::kNoOstraCommands, 0, {0, 0, 0, 1}, "not_reached"},
      {"read_vendor_block", 1, app::texts::kNoOstraCommands, 0, {0, 0, 0, 1}, "not_reached"},
      {"read_model_info", 2, app::texts::kNoOstraCommands, 0, {0, 0, 0, 1}, "not_reached"},
      {"read_flash_size", 1, app::texts::kNoOstraCommands, "B", {0, 0, 0, 1}, "not_reached"},
      {"read_vendor_block", 2, app::texts::kNoZebCommands, "B", {0, kContainerEnd, 0x8000, 2},
       "skipped_vendor_block_unreadable"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " #" + std::to_string(c.nth));
    // Only the nth command of that kind fails, with sense 05 20 00.
    Json fault{{"command", c.command}, {"nth", c.nth}, {"sense", "05 20 00"}};
    const RunResult result =
        sim::RunScenario(OneDriveScenario("B361", {{"faults", Json::array({fault})}}));

    const std::vector<Event> boxes = result.Of("message_box");
    // Exactly one message is shown: a bare OK box with no title and no icon.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]["text"], c.message);
    EXPECT_EQ(boxes[0]["title"], nullptr);
    EXPECT_EQ(boxes[0]["buttons"], "ok");
    EXPECT_EQ(boxes[0]["icon"], "none");
    const Event identification = Identification(result);
    EXPECT_EQ(identification["ModelLetter"], c.model_letter);
    ExpectLayout(identification, c.layout);
    EXPECT_EQ(identification["DeviceIdCheck"], c.id_check);
    // The failed command is the last one sent.
    EXPECT_EQ(result.Of("command").back()["name"], c.command)
        << "nothing is sent after the failure";
    EXPECT_TRUE(EverShown(result, "FlashUpdater"));
  }
}

// An absent ID pair skips the comparison; equal ID bytes or the override accept
// the drive. Either way without a message, and the program goes on.
TEST(IdentificationScenarios, TheseDrivesAreAcceptedWithoutAMessage) {
  // Each file's expected check outcome and the device ID the identification reports; "00 00 00"
  // goes with the absent ID pair.
  const struct {
    const char* file;
    const char* id_check;
    const char* device_id;
  } cases[] = {
      {"identify_drive_without_an_id_pair_skips_the_check.json", "skipped_drive_pair_absent",
       "00 00 00"},
      {"identify_equal_ids_with_other_complements_are_accepted.json", "accepted", "5A 45 42"},
      {"identify_differing_device_id_accepted_by_the_override.json", "accepted_by_override",
       "11 22 33"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const RunResult result = RunFile(c.file);
    EXPECT_EQ(Identification(result)["DeviceIdCheck"], c.id_check);
    EXPECT_EQ(Identification(result)["DeviceId"], c.device_id);
    EXPECT_TRUE(MessageTexts(result).empty());
    EXPECT_TRUE(EverShown(result, "FlashUpdater"));
  }
}

// The container's ID, and the raw image's at the base the drive reports in bytes
// 39..41 of its vendor header.
TEST(IdentificationScenarios, ADifferingDeviceIdEndsTheProgramWithTheTwoLineMessage) {
  // A differing container ID, a differing raw image ID and a raw ID base beyond the image all end
  // the program the same way.
  for (const char* file : {"identify_differing_device_id_ends_the_program.json",
                           "identify_raw_image_differing_device_id_ends_the_program.json",
                           "identify_raw_id_base_beyond_the_image_ends_the_program.json"}) {
    SCOPED_TRACE(file);
    const RunResult result = RunFile(file);
    EXPECT_EQ(MessageTexts(result),
              std::vector<std::string>{
                  "Your device is not allowed to update this FW!\nPlease contact your vendor!"});
    EXPECT_EQ(Identification(result)["DeviceIdCheck"], "refused");
    EXPECT_EQ(Identification(result)["DeviceId"], "11 22 33");
    // The vendor block read is the last command; no updater window opens, no action runs, and the
    // ASPI library is released once.
    EXPECT_EQ(CommandNames(result).back(), "read_vendor_block");
    EXPECT_FALSE(EverShown(result, "FlashUpdater"));
    EXPECT_TRUE(result.Of("action").empty()) << "the loop ended as soon as it started";
    EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
  }
}

// A base beyond the raw image names no ID of the package; the override still
// lets the drive go on.
TEST(IdentificationScenarios, TheOverrideAcceptsADriveWhoseIdBaseIsBeyondTheImage) {
  // The scenario that ends the program in the test above, with IdOverride 1 added to the package
  // record.
  Json scenario = ReadScenario("identify_raw_id_base_beyond_the_image_ends_the_program.json");
  scenario["package"]["record"] = {{"IdOverride", 1}};
  const RunResult result = sim::RunScenario(scenario);
  EXPECT_EQ(Identification(result)["DeviceIdCheck"], "accepted_by_override");
  // The program goes on to the main window, where Accept's notice is the only message.
  EXPECT_EQ(MessageTexts(result), std::vector<std::string>{app::texts::kCloseApplications})
      << "only Accept's notice";
  EXPECT_TRUE(EverShown(result, "Form1"));
}

TEST(IdentificationScenarios, AnotherDriveChosenBeforeUpdateIsIdentifiedAfresh) {
  const RunResult result =
      RunFile("identify_another_drive_chosen_before_update_is_identified_afresh.json");
  const std::vector<Event> identifications = result.Of("identification");
  // Drive 0 is identified first, and drive 1 is identified again after it is chosen.
  ASSERT_EQ(identifications.size(), 2u);
  EXPECT_EQ(identifications[0]["drive"], 0);
  EXPECT_EQ(identifications[0]["ModelLetter"], "B");
  EXPECT_EQ(identifications[1]["drive"], 1);
  EXPECT_EQ(identifications[1]["ModelLetter"], 0) << "not the first drive's letter";
  ExpectLayout(identifications[1], {0, 0, 0, 1});

  // The identification's message ends the update before the vendor setting.
  EXPECT_EQ(MessageTexts(result),
            (std::vector<std::string>{app::texts::kCloseApplications, app::texts::kNoOstraCommands}));
  // The last command's target and name show that the update stopped at drive 1's vendor header
  // read.
  const Event last_command = result.Of("command").back();
  EXPECT_EQ(last_command["target"], 1) << "the update addresses the chosen drive";
  EXPECT_EQ(last_command["name"], "read_vendor_header");
  // The failed update puts the close box back and keeps Form1 shown.
  const Event main_window = LastWindow(result, "Form1");
  EXPECT_EQ(main_window["shown"], true);
  EXPECT_EQ(main_window["close_box"], true);
  EXPECT_EQ(result.Of("aspi_library").at(0)["releases"], 1);
}

}  // namespace
