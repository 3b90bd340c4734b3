// The five write sequences end to end: what reaches the drive, the bar, the waits,
// and what the drive's flash holds afterwards.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>

#include "app/texts.h"
#include "transport/commands.h"
#include "update_fixture.h"

namespace update_test {
namespace {

using emu::CommandKind;
using ::testing::Each;
using ::testing::ElementsAre;

// The command that closes a write sequence. For ProgramFlash, start and length are what its CDB
// must carry. EndFlash rows leave them 0.
struct Closing {
  CommandKind kind = CommandKind::kProgramFlash;
  std::uint32_t start = 0;   // ProgramFlash only
  std::uint32_t length = 0;  // ProgramFlash only
};

// One family's full write sequence as the tests expect it. In the table,
// wait_before_closing_at_least is -1 where no such wait is expected, and container picks the image
// the chunks are compared with.
struct FamilyCase {
  const char* name;
  std::uint8_t letter;
  std::uint32_t flash_size;
  Layout layout;
  std::optional<std::uint32_t> first_write_length;  // E/L/N/S/V
  // The counts follow from the layout: 0x20000 / 0x80 = 1024 for MF, and 0x80000 / 0x8000 = 16 for
  // UAG. For E, 0x20000 / 0xF800 keeps 2, and two chunks from 0x1000 end at 0x20000, which is why
  // the programmed length is 0x1F000.
  std::size_t chunks;
  std::uint32_t last_chunk_length;
  // The table's positions fit k / 30 for MF, k / 15 for WC, and 5 × k for the B/D raw path and
  // E/L/N/S/V. UAG stays at 10.
  std::vector<std::pair<std::size_t, int>> bar_after_chunk;  // chunk k → position
  int bar_before_completion;
  Closing closing;
  // The programmed range, which the drive's flash must hold from the image.
  std::uint32_t programmed_start;
  std::uint32_t programmed_length;
  ui::headless::Milliseconds wait_before_closing_at_least;  // more than this, at most +1000
  bool tick_after_each_chunk = false;
  bool container = false;
};

// clang-format off
const FamilyCase kFamilies[] = {
    {"MF", 'M', 0x20000, {0, 0x20000, 0x80}, std::nullopt, 1024, 0x80,
     {{0, 0}, {29, 0}, {30, 1}, {1023, 34}}, 34, {CommandKind::kEndFlash}, 0, 0x20000, 4000},
    {"F", 'F', 0x20000, {0, 0x20000, 0x80}, std::nullopt, 1024, 0x80, {{1023, 34}}, 34,
     {CommandKind::kEndFlash}, 0, 0x20000, 4000},
    {"WC", 'W', 0x10000, {0, 0x10000, 0x80}, std::nullopt, 512, 0x80,
     {{0, 0}, {14, 0}, {15, 1}, {511, 34}}, 50, {CommandKind::kEndFlash}, 0, 0x10000, -1},
    {"UAG", 'U', 0x80000, {0, 0x80000, 0x8000}, std::nullopt, 16, 0x8000, {{0, 10}, {15, 10}}, 45,
     {CommandKind::kProgramFlash, 0, 0x80000}, 0, 0x80000, -1},
    {"G", 'G', 0x80000, {0, 0x80000, 0x8000}, std::nullopt, 16, 0x8000, {{0, 10}}, 45,
     {CommandKind::kProgramFlash, 0, 0x80000}, 0, 0x80000, -1},
    {"BDRaw", 'D', 0x200000, {0, 0x200000, 0x8000, 1}, std::nullopt, 64, 0x8000,
     {{0, 0}, {11, 55}, {12, 60}, {63, 315}}, 45,
     {CommandKind::kProgramFlash, 0, 0x200000}, 0, 0x200000, -1},
    {"BDContainer", 'B', 0x200000, {0, 881'486, 0x8000, 2}, std::nullopt, 27, 29'518,
     {{0, 0}, {26, 0}}, 45, {CommandKind::kProgramFlash, 0, 881'486}, 0, 881'486, -1, false, true},
    {"E", 'E', 0x20000, {0x1000, 0x20000, 0xF800}, 0x1000, 2, 0xF800, {{0, 0}, {1, 5}}, 45,
     {CommandKind::kProgramFlash, 0x1000, 0x1F000}, 0x1000, 0x1F000, -1, true},
    {"LNSV", 'L', 0x40000, {0x2000, 0x40000, 0xF800}, 0x2000, 4, 0xF800, {{0, 0}, {3, 15}}, 45,
     {CommandKind::kProgramFlash, 0x2000, 0x3E000}, 0x2000, 0x3E000, -1, true},
    {"V", 'V', 0x40000, {0x2000, 0x40000, 0xF800}, 0x2000, 4, 0xF800, {{3, 15}}, 45,
     {CommandKind::kProgramFlash, 0x2000, 0x3E000}, 0x2000, 0x3E000, -1, true},
};
// clang-format on

class SequenceTest : public UpdateTest, public ::testing::WithParamInterface<FamilyCase> {
 protected:
  // Each test starts the model and runs the whole update once. The tests then only read what was
  // logged.
  void SetUp() override {
    StartModel(GetParam().letter, GetParam().layout, GetParam().flash_size);
    Click();
  }

  std::span<const std::uint8_t> Image() const { return GetParam().container ? Container() : Raw(); }

  // The chunks proper: every WriteFlashBlock but an E/L/N/S/V drive's first write.
  std::vector<Chunk> Chunks() const {
    std::vector<Chunk> writes = Writes();
    if (GetParam().first_write_length) writes.erase(writes.begin());
    return writes;
  }
};

// Chunk k must sit at flash_start + k × block_size with a full block, except the last. For
// example, BDContainer's chunk 26 is at 26 × 0x8000 with 29'518 bytes.
TEST_P(SequenceTest, SendsEveryChunkFromTheImageAtItsAddress) {
  const FamilyCase& family = GetParam();
  if (family.first_write_length) {
    ASSERT_FALSE(Writes().empty());
    // The first write always goes to address 0, with a length equal to the family's flash_start in
    // the table.
    EXPECT_EQ(Writes().front().address, 0u);
    EXPECT_EQ(Writes().front().length, *family.first_write_length);
  }
  const std::vector<Chunk> chunks = Chunks();
  ASSERT_EQ(chunks.size(), family.chunks);
  for (std::size_t k = 0; k < chunks.size(); ++k) {
    const std::uint32_t address =
        family.layout.flash_start + static_cast<std::uint32_t>(k) * family.layout.block_size;
    const std::uint32_t length =
        k + 1 == chunks.size() ? family.last_chunk_length : family.layout.block_size;
    ASSERT_EQ(chunks[k].address, address) << "chunk " << k;
    ASSERT_EQ(chunks[k].length, length) << "chunk " << k;
    ASSERT_EQ(chunks[k].data, Bytes(Image(), address, length)) << "chunk " << k;
  }
}

TEST_P(SequenceTest, ClosesWithItsCommandAndTheDriveHoldsTheImage) {
  const FamilyCase& family = GetParam();
  const std::vector<SentCommand> sent = Sent();
  // This finds the first closing command of either kind, so a family closing with the wrong one is
  // caught below.
  const auto closing = std::find_if(sent.begin(), sent.end(), [](const SentCommand& command) {
    return command.entry.kind == CommandKind::kEndFlash ||
           command.entry.kind == CommandKind::kProgramFlash;
  });
  ASSERT_NE(closing, sent.end());
  EXPECT_EQ(closing->entry.kind, family.closing.kind);
  if (family.closing.kind == CommandKind::kProgramFlash) {
    const std::uint32_t s = family.closing.start;
    const std::uint32_t l = family.closing.length;
    // The first four bytes are fixed, and the start and length follow big-endian.
    EXPECT_THAT(closing->entry.cdb,
                ElementsAre(0xF3, 0x0F, 0x80, 0x00, s >> 24, (s >> 16) & 0xFF, (s >> 8) & 0xFF,
                            s & 0xFF, l >> 24, (l >> 16) & 0xFF, (l >> 8) & 0xFF, l & 0xFF));
  }
  // Exactly one closing command of the family's kind is sent.
  EXPECT_EQ(std::count_if(sent.begin(), sent.end(),
                          [&](const SentCommand& command) {
                            return command.entry.kind == family.closing.kind;
                          }),
            1);

  const std::vector<std::uint8_t> flash = CommittedFlash();
  EXPECT_EQ(Bytes(flash, family.programmed_start, family.programmed_length),
            Bytes(Image(), family.programmed_start, family.programmed_length));
  // Nothing below the programmed range was programmed, the first write included.
  EXPECT_THAT(Bytes(flash, 0, family.programmed_start), Each(0xFF));
}

TEST_P(SequenceTest, MovesTheBarAsTheFamilyDoes) {
  const FamilyCase& family = GetParam();
  // The first write also moves the bar, so its entry is dropped to keep one position per chunk.
  std::vector<int> bar = BarAfterEachWrite();
  if (family.first_write_length) bar.erase(bar.begin());
  ASSERT_EQ(bar.size(), family.chunks);
  for (const auto& [k, position] : family.bar_after_chunk)
    EXPECT_EQ(bar.at(k), position) << "chunk " << k;
  EXPECT_EQ(window->ProgressBar1.Min(), 0);
  EXPECT_EQ(window->ProgressBar1.Max(), 60);

  // The last position before completion's 48 and 60.
  const auto& changes = bar_recorder.changes;
  ASSERT_GE(changes.size(), 2u);
  EXPECT_EQ(changes[changes.size() - 2].position, 48);
  EXPECT_EQ(changes.back().position, 60);
  // This searches back from the end for the last change that is neither 48 nor 60.
  const auto before_completion = std::find_if(
      changes.rbegin(), changes.rend(),
      [](const BarRecorder::Change& c) { return c.position != 48 && c.position != 60; });
  ASSERT_NE(before_completion, changes.rend());
  EXPECT_EQ(before_completion->position, family.bar_before_completion);
}

// The `at` stamps are in milliseconds. Each write is followed at once by the next command, except
// in the E/L/N/S/V families, where each chunk (not the first write, i = 0) is followed by one wait
// of at most 1000.
TEST_P(SequenceTest, WaitsWhereTheFamilyWaits) {
  const FamilyCase& family = GetParam();
  const std::vector<SentCommand> sent = Sent();
  std::vector<std::size_t> writes;
  std::size_t closing = 0;
  for (std::size_t i = 0; i < sent.size(); ++i) {
    if (sent[i].entry.kind == CommandKind::kWriteFlashBlock) writes.push_back(i);
    if (sent[i].entry.kind == family.closing.kind) closing = i;
  }
  ASSERT_FALSE(writes.empty());
  for (std::size_t i = 0; i + 1 < writes.size(); ++i) {
    const auto gap = sent[writes[i] + 1].at - sent[writes[i]].at;
    if (family.tick_after_each_chunk && i > 0) {
      EXPECT_GT(gap, 0) << "after chunk " << i - 1;
      EXPECT_LE(gap, 1000) << "after chunk " << i - 1;
    } else {
      EXPECT_EQ(gap, 0) << "after write " << i;
    }
  }
  // MF and F wait more than 4000 and at most 5000 before EndFlash. The E/L/N/S/V families show
  // only the wait after their last chunk, and the rest none.
  const auto before_closing = sent[closing].at - sent[writes.back()].at;
  if (family.wait_before_closing_at_least >= 0) {
    EXPECT_GT(before_closing, family.wait_before_closing_at_least);
    EXPECT_LE(before_closing, family.wait_before_closing_at_least + 1000);
  } else if (family.tick_after_each_chunk) {
    EXPECT_GT(before_closing, 0) << "the wait after the last chunk";
    EXPECT_LE(before_closing, 1000);
  } else {
    EXPECT_EQ(before_closing, 0);
  }
  // Completion: ten ticks, then the readiness loop without waits.
  ASSERT_LT(closing + 1, sent.size());
  EXPECT_GT(sent[closing + 1].at - sent[closing].at, 9000);
  EXPECT_LE(sent[closing + 1].at - sent[closing].at, 10000);
}

// After the update, the drive list shows the drive's new revision, selected and focused. A YesNo
// question with no icon then offers the restart.
TEST_P(SequenceTest, EndsWithTheNewIdentificationAndTheRestartQuestion) {
  EXPECT_EQ(window->cbDrv.Items().at(0), "ZEB     DVD-RW ZD-B16   B361");
  EXPECT_EQ(window->cbDrv.ItemIndex(), 0);
  EXPECT_TRUE(window->cbDrv.Focused());
  ASSERT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
  EXPECT_EQ(LastBox().request.title, std::optional<std::string>(app::texts::kFlashOkTitle));
  EXPECT_EQ(LastBox().request.buttons, ui::MessageButtons::YesNo);
  EXPECT_EQ(LastBox().request.icon, ui::MessageIcon::None);
}

// The first write of an E/L/N/S/V drive copies nothing: it sends DataBuffer as the
// gates left it, the INQUIRY data over vendor block 7.
TEST_F(UpdateTest, FirstWriteOfAnEDriveSendsDataBufferAsItStands) {
  // An INQUIRY is sent by hand first to capture what it leaves in DataBuffer. The log and send
  // times are then cleared, so the click's commands start at index 0.
  StartModel('E', {0x1000, 0x20000, 0xF800});
  ASSERT_TRUE(transport::Inquiry(*transport, 36));
  const std::vector<std::uint8_t> inquiry = Bytes(transport->DataBuffer(), 0, 36);
  emulator->ClearLog();
  send_times.clear();
  Click();

  const std::vector<SentCommand> sent = Sent();
  // Index 1 is the vendor block write, whose 128 bytes are the rest of what DataBuffer holds.
  ASSERT_EQ(sent.at(1).entry.kind, CommandKind::kWriteVendorBlock);
  const std::vector<std::uint8_t>& block7 = sent[1].entry.data_out;
  ASSERT_EQ(block7.size(), 128u);
  const Chunk first = Writes().at(0);
  ASSERT_EQ(first.data.size(), 0x1000u);
  // The first 36 bytes of the first write are the INQUIRY data, and bytes 36 to 127 are block 7 as
  // the gates wrote it.
  EXPECT_EQ(Bytes(first.data, 0, 36), inquiry);
  EXPECT_EQ(Bytes(first.data, 36, 92), Bytes(block7, 36, 92));
}

INSTANTIATE_TEST_SUITE_P(Families, SequenceTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilyCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace update_test
