// The configuration file: every field reaches the emulated devices, mistakes are
// reported with the field's place, and a broken file leaves the manager with no
// adapters instead of bringing the host program down.
#include "emu/config_json.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>

#include "emu/emulator.h"
#include "request.h"
#include "temp_file.h"

namespace emu_test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Adapter 0 holds a ZEB drive at target 0 with every ZEB field set and three faults, plus a CD-ROM
// at target 2. Adapter 1 only refuses the inquiry. Numbers can be given as hex strings
// ("0x100000") and bytes as spaced hex ("01 02 03").
constexpr std::string_view kTwoDrives = R"({
  "support_status": 1,
  "adapters": [
    { "max_targets": 4,
      "devices": [
        { "target": 0, "kind": "zeb", "revision": "D120", "medium_present": true,
          "model_letter": "d", "flash_size": "0x100000", "flash_fill": 0,
          "raw_id_base": "0x0FF000", "vendor_block_length": 130,
          "vendor_header": "01 02 03", "vendor_setting": "N",
          "device_id_pairs": [1, 254, 2, 253, 3, 252],
          "vendor_blocks": { "3": "AABB" },
          "new_revision": null, "unit_attention_commands": 0,
          "faults": [ { "command": "write_flash_block", "nth": 5, "sense": "03 0C 00" },
                      { "command": "read_flash_size", "from": 1, "data": "00 00 10 00" },
                      { "command": "any", "from": 40, "host_status": "0x11" } ] },
        { "target": 2, "kind": "cdrom", "vendor": "PLEXTOR", "becoming_ready_commands": 1 }
      ] },
    { "answers_inquiry": false }
  ]
})";

// Checks each field against the value in kTwoDrives after parsing. Fields left out, such as the
// ZEB vendor, take the kind's defaults.
TEST(ConfigFile, EveryFieldReachesTheDevices) {
  const emu::Config config = emu::ParseConfig(kTwoDrives);
  ASSERT_EQ(config.adapters.size(), 2u);
  EXPECT_EQ(config.adapters[0].max_targets, 4);
  EXPECT_FALSE(config.adapters[1].answers_inquiry);

  const emu::DeviceConfig& zeb_device = config.adapters[0].devices[0];
  EXPECT_EQ(zeb_device.revision, "D120");
  EXPECT_EQ(zeb_device.vendor, "ZEB");  // the kind's default
  EXPECT_TRUE(zeb_device.medium_present);
  const emu::ZebConfig& zeb = *zeb_device.zeb;
  EXPECT_EQ(zeb.model_letter, 'd');
  EXPECT_EQ(zeb.flash_size, 0x100000u);
  EXPECT_EQ(zeb.flash_fill, 0);
  EXPECT_EQ(zeb.raw_id_base, 0x0FF000u);
  EXPECT_EQ(zeb.vendor_block_length, 130);
  EXPECT_THAT(zeb.vendor_header, ElementsAre(1, 2, 3));
  EXPECT_THAT(zeb.vendor_blocks.at(3), ElementsAre(0xAA, 0xBB));
  // The overlays build block 7 even though the listed blocks replaced the default ones.
  ASSERT_EQ(zeb.vendor_blocks.at(7).size(), 128u);
  // Byte 7 carries the vendor_setting "N". Byte 124 is expected to hold 2, one of the
  // device_id_pairs values.
  EXPECT_EQ(zeb.vendor_blocks.at(7)[7], 'N');
  EXPECT_EQ(zeb.vendor_blocks.at(7)[124], 2);
  EXPECT_FALSE(zeb.new_revision.has_value());
  EXPECT_EQ(zeb.unit_attention_commands, 0u);
  // Only the first and third faults are inspected; the second has a data replacement and is
  // exercised through the emulator in ParsedDevicesAnswerAsConfigured.
  ASSERT_EQ(zeb_device.faults.size(), 3u);
  EXPECT_EQ(zeb_device.faults[0].command, emu::CommandKind::kWriteFlashBlock);
  EXPECT_EQ(zeb_device.faults[0].trigger.first, 5u);
  EXPECT_EQ(zeb_device.faults[0].effect.sense, (emu::Sense{0x03, 0x0C, 0x00}));
  EXPECT_EQ(zeb_device.faults[2].command, emu::CommandKind::kAny);
  EXPECT_EQ(zeb_device.faults[2].trigger.first, 40u);
  // The fault gives host_status as the string "0x11", and the test expects it to equal
  // aspi::HASTAT_SEL_TO.
  EXPECT_EQ(zeb_device.faults[2].effect.host_status, aspi::HASTAT_SEL_TO);

  // The CD-ROM gets no ZEB part. Its vendor comes from the file instead of the kind's default.
  const emu::DeviceConfig& cdrom = config.adapters[0].devices[1];
  EXPECT_FALSE(cdrom.zeb.has_value());
  EXPECT_EQ(cdrom.vendor, "PLEXTOR");
  EXPECT_EQ(cdrom.becoming_ready_commands, 1u);
}

// Listed blocks replace the default ones, block 7 with its setting and ID pairs
// included; only a vendor_setting or device_id_pairs given beside them is laid over.
TEST(ConfigFile, ListedBlocksGetTheOverlaysOnlyWhenTheyAreGiven) {
  // With no overlay fields, block 7 is exactly the listed three bytes.
  const emu::Config listed = emu::ParseConfig(
      R"({"adapters": [{"devices": [{"target": 0, "vendor_blocks": {"7": "01 02 03"}}]}]})");
  EXPECT_THAT(listed.adapters[0].devices[0].zeb->vendor_blocks.at(7), ElementsAre(1, 2, 3));

  // No blocks are listed, but the setting alone builds block 7: it grows to 8 bytes, zero-filled,
  // so the setting can sit at index 7.
  const emu::Config setting_only = emu::ParseConfig(
      R"({"adapters": [{"devices": [{"target": 0, "vendor_blocks": {}, "vendor_setting": "Y"}]}]})");
  EXPECT_THAT(setting_only.adapters[0].devices[0].zeb->vendor_blocks.at(7),
              ElementsAre(0, 0, 0, 0, 0, 0, 0, 'Y'));
}

// The emulator built from the parsed file answers with the configured values.
TEST(ConfigFile, ParsedDevicesAnswerAsConfigured) {
  emu::Emulator emulator(emu::ParseConfig(kTwoDrives));
  EXPECT_EQ(Read(emulator, ReadModelInfoCdb(), 84).buffer[0], 'd');
  // The answer 00 00 10 00 is the read_flash_size fault's replacement data (it applies from the
  // first read). The configured flash size 0x100000 would not give these bytes in this order.
  EXPECT_THAT(Read(emulator, ReadFlashSizeCdb(), 4).data(4), ElementsAre(0x00, 0x00, 0x10, 0x00));
  const auto header = Read(emulator, ReadVendorHeaderCdb(), 50).data(50);
  EXPECT_THAT(std::vector(header.begin(), header.begin() + 3), ElementsAre(1, 2, 3));
  // Bytes 39 to 41 hold raw_id_base 0x0FF000, most significant byte first.
  EXPECT_THAT(std::vector(header.begin() + 39, header.begin() + 42), ElementsAre(0x0F, 0xF0, 0x00));
  // The last four of the 50 header bytes are 00 82 00 00, where 0x82 is 130, the
  // vendor_block_length.
  EXPECT_THAT(std::vector(header.begin() + 46, header.end()), ElementsAre(0x00, 0x82, 0x00, 0x00));
  // flash_fill 0 makes the committed flash all zero.
  EXPECT_TRUE(AllBytesAre(emulator.CommittedFlash(0, 0), 0x00));
  // The medium is present and unit_attention_commands is 0, so the first TEST UNIT READY
  // completes.
  EXPECT_EQ(Send(emulator, TestUnitReadyCdb()).status(), aspi::SS_COMP);
}

// Leaving out "adapters" keeps the default single adapter with its B360 drive. An explicit empty
// list means no adapters at all.
TEST(ConfigFile, WithoutAdapterListTheDefaultDriveIsThere) {
  const emu::Config config = emu::ParseConfig(R"({"support_status": 4})");
  EXPECT_EQ(config.support_status, 4);
  ASSERT_EQ(config.adapters.size(), 1u);
  EXPECT_EQ(config.adapters[0].devices[0].revision, "B360");
  EXPECT_TRUE(emu::ParseConfig(R"({"adapters": []})").adapters.empty());
}

// Each malformed document must make ParseConfig throw ConfigError, with a message containing the
// expected part of the field's path or the reason. The 1e400 case overflows a double, so its
// message comes from the JSON library's range error.
TEST(ConfigFile, MistakesNameTheirField) {
  struct Case {
    std::string_view json;
    std::string_view message;
  };
  for (
      const Case& c : {
          Case{"{", "not valid JSON"},
          Case{R"({"support_status": 1e400})", "not valid JSON: [json.exception.out_of_range.406]"},
          Case{"[]", "config: expected an object"},
          Case{R"({"adapter": []})", "config.adapter: unknown field"},
          Case{R"({"adapters": [{"devices": [{"kind": "zeb"}]}]})", "devices[0].target: missing"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "kind": "tape"}]}]})", "devices[0].kind"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "vendor": "TOO LONG VENDOR"}]}]})",
               ".vendor: more than 8"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "kind": "cdrom", "flash_size": 1}]}]})",
               ".flash_size: only for ZEB drives"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "flash_size": "0x4000001"}]}]})",
               ".flash_size: expected"},
          Case{R"({"adapters": [{"devices": [{"target": 0}, {"target": 0}]}]})", "two devices on one target"},
          Case{R"({"adapters": [{"max_targets": 256}]})", "max_targets: expected a number from 0 to 255"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "device_id_pairs": "5A A5"}]}]})",
               "expected six bytes"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "vendor_header": "5G"}]}]})", "expected bytes"},
          Case{R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "eject", "nth": 1}]}]}]})",
               "faults[0].command"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "inquiry", "nth": 1, "from": 2}]}]}]})",
              "exactly one of"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "inquiry", "nth": 0}]}]}]})",
              "counted from 1"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "end_flash", "nth": 1, "data": "00"}]}]}]})",
              "only for read commands"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "inquiry", "nth": 1, "refuse": 0}]}]}]})",
              "non-zero status"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "inquiry", "nth": 1, "status": 0}]}]}]})",
              "faults[0]: a request must end with a non-zero status"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "any", "nth": 1, "host_status": 0}]}]}]})",
              "faults[0]: a transport error needs a non-zero host status"},
          Case{
              R"({"adapters": [{"devices": [{"target": 0, "faults": [{"command": "other", "nth": 1}]}]}]})",
              "faults[0].command: expected a command kind, or \"any\""},
      }) {
    // An exception of any other type escapes the loop and fails the test as well.
    try {
      emu::ParseConfig(c.json);
      ADD_FAILURE() << "accepted: " << c.json;
    } catch (const emu::ConfigError& error) {
      EXPECT_THAT(error.what(), HasSubstr(std::string(c.message))) << c.json;
    }
  }
}

// Without a path the default configuration is used. In the support info the high byte is the
// status and the low byte the adapter count, so 0x0101 means one adapter and a file with three
// empty adapters gives 0x0103. A valid file writes nothing to diagnostics.
TEST(ManagerConfig, DefaultWithoutFileAndTheFilesConfigurationWhenValid) {
  std::ostringstream diagnostics;
  EXPECT_EQ(emu::Emulator(emu::ManagerConfig(nullptr, diagnostics)).GetSupportInfo(), 0x0101u);

  const TempFile file(R"({"adapters": [{}, {}, {}]})");
  EXPECT_EQ(emu::Emulator(emu::ManagerConfig(file.path().c_str(), diagnostics)).GetSupportInfo(), 0x0103u);
  EXPECT_EQ(diagnostics.str(), "");
}

// The revision "B36100" is rejected, and the ".missing" path does not exist. Both cases must yield
// no adapters and a single newline-terminated diagnostic line that names the path.
TEST(ManagerConfig, BrokenOrMissingFileGivesNoAdaptersAndOneLine) {
  const TempFile broken(R"({"adapters": [{"devices": [{"target": 0, "revision": "B36100"}]}]})");
  for (const std::string& path : {broken.path(), broken.path() + ".missing"}) {
    std::ostringstream diagnostics;
    // The mask keeps only the adapter count; the status byte is not checked here.
    EXPECT_EQ(emu::Emulator(emu::ManagerConfig(path.c_str(), diagnostics)).GetSupportInfo() & 0xFF, 0u);
    const std::string line = diagnostics.str();
    EXPECT_THAT(line, HasSubstr(path));
    EXPECT_EQ(std::count(line.begin(), line.end(), '\n'), 1) << line;
    EXPECT_EQ(line.back(), '\n');
  }
}

}  // namespace
}  // namespace emu_test
