// Failures of a write sequence and the layouts refused before anything reaches
// the flash; and the edges of the chunking that must still go through.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/texts.h"
#include "aspi/abi.h"
#include "update_fixture.h"

namespace update_test {
namespace {

using emu::CommandKind;
using ::testing::ElementsAre;

struct FamilySetup {
  const char* name;
  std::uint8_t letter;
  Layout layout;
  bool first_write = false;
  const char* chunk_failure = app::texts::kError911;
};

// Layouts with at least six chunks in every family.
// clang-format off
const FamilySetup kFamilies[] = {
    {"MF", 'M', {0, 0x20000, 0x80}},
    {"WC", 'C', {0, 0x10000, 0x80}, false, app::texts::kError241},
    {"UAG", 'A', {0, 0x80000, 0x8000}},
    {"BDRaw", 'B', {0, 0x200000, 0x8000, 1}},
    {"BDContainer", 'D', {0, 881'486, 0x8000, 2}},
    {"ELNSV", 'S', {0x1000, 0x20000, 0x4000}, true},
};
// clang-format on

class FamilyTest : public UpdateTest, public ::testing::WithParamInterface<FamilySetup> {};

// Chunk 5 counted from 0 is the sixth WriteFlashBlock. Where a first write comes before chunk 0 it
// is the seventh write. The failure must stop the sequence at once, with no closing command and
// the agreement dialog left open.
TEST_P(FamilyTest, FailedChunkFiveEndsAtOnce) {
  StartModel(GetParam().letter, GetParam().layout);
  // The count covers every WriteFlashBlock, including an E/L/N/S/V drive's first write, so the
  // fault moves one write later for those families.
  const std::uint64_t failing = GetParam().first_write ? 7 : 6;
  // The fault is added to the running emulator, device 0 on kAdapter, once StartModel has
  // returned.
  emulator->AddFault(kAdapter, 0,
                     emu::Fault::Nth(CommandKind::kWriteFlashBlock, failing)
                         .FailWith(emu::kSenseAddressOutOfRange));
  Click();

  std::vector<Chunk> writes = Writes();
  // Dropping the first write lets the count and the comment below speak of chunks only.
  if (GetParam().first_write) writes.erase(writes.begin());
  ASSERT_EQ(writes.size(), 6u);  // chunks 0 to 4, and the failed chunk 5
  const std::vector<CommandKind> kinds = Kinds();
  EXPECT_EQ(kinds.back(), CommandKind::kWriteFlashBlock)
      << "nothing is sent after the failed chunk";
  // Neither closing command of any family may follow a failed chunk.
  EXPECT_EQ(Count(CommandKind::kEndFlash) + Count(CommandKind::kProgramFlash), 0u);
  ExpectEndUpdate(GetParam().chunk_failure);
  // Compare ClosingFailureTest, where a failure of the closing command closes the agreement dialog
  // once.
  EXPECT_EQ(agreement_closes, 0);
}

// The lambda names each instance after the row's name field, for example
// Families/FamilyTest.FailedChunkFiveEndsAtOnce/MF.
INSTANTIATE_TEST_SUITE_P(Families, FamilyTest, ::testing::ValuesIn(kFamilies),
                         [](const ::testing::TestParamInfo<FamilySetup>& param) {
                           return std::string(param.param.name);
                         });

// An E drive's first write is refused here, before any chunk, and the update ends with kError911.
TEST_F(UpdateTest, FailedFirstWriteOfAnEDriveSendsNoChunk) {
  StartModel('E', {0x1000, 0x20000, 0xF800});
  emulator->AddFault(
      kAdapter, 0,
      emu::Fault::Nth(CommandKind::kWriteFlashBlock, 1).FailWith(emu::kSenseAddressOutOfRange));
  Click();
  // The single logged write is the failed first write, and no chunk follows it.
  EXPECT_EQ(Writes().size(), 1u);
  EXPECT_EQ(Kinds().back(), CommandKind::kWriteFlashBlock);
  ExpectEndUpdate(app::texts::kError911);
}

// One row for ClosingFailureTest: which closing command fails and which message ends the update.
// EndFlash families expect kFlashFail, and ProgramFlash families expect kError972.
struct ClosingFailure {
  const char* name;
  std::uint8_t letter;
  Layout layout;
  CommandKind closing;
  const char* message;
};

// clang-format off
const ClosingFailure kClosingFailures[] = {
    {"MF", 'F', {0, 0x20000, 0x80}, CommandKind::kEndFlash, app::texts::kFlashFail},
    {"WC", 'W', {0, 0x10000, 0x80}, CommandKind::kEndFlash, app::texts::kFlashFail},
    {"UAG", 'G', {0, 0x80000, 0x8000}, CommandKind::kProgramFlash, app::texts::kError972},
    {"ELNSV", 'N', {0x2000, 0x40000, 0xF800}, CommandKind::kProgramFlash, app::texts::kError972},
};
// clang-format on

class ClosingFailureTest : public UpdateTest,
                           public ::testing::WithParamInterface<ClosingFailure> {};

// The main window's own close runs (closing the agreement dialog and ending the
// program), although it refuses to close while an update runs.
TEST_P(ClosingFailureTest, ClosesTheWindowAndEnds) {
  const ClosingFailure& failure = GetParam();
  // The fault goes into the device's config before StartModel rather than being added to the
  // emulator later. Nth with 1 hits the first closing command of that kind.
  config.adapters[0].devices[0].faults = {
      emu::Fault::Nth(failure.closing, 1).FailWith(emu::kSenseAddressOutOfRange)};
  StartModel(failure.letter, failure.layout);
  Click();

  EXPECT_EQ(Kinds().back(), failure.closing) << "nothing is sent after the closing command";
  // A failed closing command closes the agreement dialog, which a failed chunk does not.
  EXPECT_EQ(agreement_closes, 1);
  ExpectCloseAndEndUpdate(failure.message);
}

INSTANTIATE_TEST_SUITE_P(Families, ClosingFailureTest, ::testing::ValuesIn(kClosingFailures),
                         [](const ::testing::TestParamInfo<ClosingFailure>& param) {
                           return std::string(param.param.name);
                         });

// One row for UnconfirmedProgrammingTest. In the table, flash_ok holds only when the revision
// before is known, the drive programs, and the revision changes (B360 to B361). An unchanged
// revision or a failed INQUIRY before the flash gives kFlashMayError.
struct UnconfirmedProgramming {
  const char* name;
  const char* revision_before;
  bool inquiry_before_fails;
  // This decides how the ProgramFlash fault fails: by status SS_ERR while the drive still
  // programs, or by sense data while nothing is programmed.
  bool drive_programs;  // the drive programmed its flash and restarted all the same
  const char* revision_after;
  bool flash_ok;
};

// clang-format off
const UnconfirmedProgramming kUnconfirmedProgrammings[] = {
    {"NothingProgrammed", "B360", false, false, "B360", false},
    {"ProgrammedThoughReportedAsFailed", "B360", false, true, "B361", true},
    // Re-flashing the same version, to repair a drive: the same revision afterwards shows nothing.
    {"SameVersionNothingProgrammed", "B361", false, false, "B361", false},
    {"SameVersionProgrammedThoughReportedAsFailed", "B361", false, true, "B361", false},
    {"RevisionBeforeUnknown", "B360", true, true, "B361", false},
};
// clang-format on

class UnconfirmedProgrammingTest
    : public UpdateTest,
      public ::testing::WithParamInterface<UnconfirmedProgramming> {};

// A B/D drive may restart while it programs: a failed ProgramFlash goes on to
// completion, and only the drive's revisions before and after can confirm the flash.
TEST_P(UnconfirmedProgrammingTest, FlashOkOnlyWhenTheRevisionChangedToThePackages) {
  const UnconfirmedProgramming& c = GetParam();
  config.adapters[0].devices[0].revision = c.revision_before;
  // The drive_programs rows fail ProgramFlash by status alone. The others fail it with sense
  // bytes, and the drive keeps its old revision.
  config.adapters[0].devices[0].faults = {
      c.drive_programs
          ? emu::Fault::Nth(CommandKind::kProgramFlash, 1).ReportStatus(aspi::SS_ERR)
          : emu::Fault::Nth(CommandKind::kProgramFlash, 1).FailWith({0x03, 0x0C, 0x00})};
  Start();
  // This is the container layout of the sample package: 881'486 bytes in 0x8000 blocks, package
  // mode 2.
  SetLayout({0, 881'486, 0x8000, 2});
  // Added after Start and counted with Next, this fault hits the next INQUIRY sent from here on,
  // the one the update sends before writing, and none sent while starting.
  if (c.inquiry_before_fails) {
    emulator->AddFault(kAdapter, 0,
                       emu::Fault::Next(CommandKind::kInquiry, 1).FailWith(emu::kSenseInvalidOpcode));
  }
  backend.Messages().Queue({ui::MessageAnswer::Yes});  // to the same-version question
  Click();

  // The update ends by identifying the drive again, so its new revision reaches the drive list.
  EXPECT_EQ(Kinds().back(), CommandKind::kInquiry);
  // The list entry is the padded vendor and product fields followed by whatever revision the drive
  // reports afterwards.
  EXPECT_EQ(window->cbDrv.Items().at(0), std::string("ZEB     DVD-RW ZD-B16   ") + c.revision_after);
  std::vector<std::string> texts = MessageTexts();
  if (!texts.empty() && texts.front() == app::texts::kSameFirmware) texts.erase(texts.begin());
  if (c.flash_ok) {
    EXPECT_EQ(texts, std::vector<std::string>{app::texts::kFlashOk});
    return;
  }
  // On the unconfirmed path there is no restart request, and the main window is kept while the
  // program ends.
  EXPECT_EQ(texts, std::vector<std::string>{app::texts::kFlashMayError});
  EXPECT_EQ(system.restart_requests, 0);
  ExpectMainWindowKept();
  ExpectProgramEnded();
}

// Test names come from the row names, for example
// Drives/UnconfirmedProgrammingTest.FlashOkOnlyWhenTheRevisionChangedToThePackages/RevisionBeforeUnknown.
INSTANTIATE_TEST_SUITE_P(Drives, UnconfirmedProgrammingTest,
                         ::testing::ValuesIn(kUnconfirmedProgrammings),
                         [](const ::testing::TestParamInfo<UnconfirmedProgramming>& param) {
                           return std::string(param.param.name);
                         });

// One layout that must be refused. The message defaults to kError911, and WC expects kError241. In
// the 8-bit rows the count comes from FlashEnd: 256 × 0x80 / 0x80 = 256 keeps 0, and 300 keeps 44.
// From 0x1000, 44 chunks end at 0x2600, short of the end 0x9600.
struct RefusedLayout {
  const char* name;
  std::uint8_t letter;
  Layout layout;
  const char* message = app::texts::kError911;
};

// clang-format off
const RefusedLayout kRefusedLayouts[] = {
    {"NeverSet", 'B', {0, 0, 0, 1}},
    {"BlockSizeZero", 'D', {0, 0x200000, 0, 1}},
    {"BlockSizeZeroWC", 'W', {0, 0x10000, 0}, app::texts::kError241},
    {"BlockSizeBeyond16Bits", 'U', {0, 0x80000, 0x10000}},
    {"ChunksBeyondRawImage", 'U', {0x1000, 0x200000, 0x8000}},
    {"UnrecognisedContainerLength", 'B', {0, 0xFFFFFFFF, 0x8000, 1}},
    {"ContainerBeyondItsArea", 'B', {0, 1'048'577, 0x8000, 2}},
    {"FirstWriteBeyond16Bits", 'E', {0x10000, 0x40000, 0xF800}},
    {"EndNotAfterStart", 'M', {0x1000, 0x1000, 0x80}},
    {"NoChunkInEightBits", 'L', {0x1000, 256 * 0x80, 0x80}},
    {"UnknownPackageMode", 'B', {0, 881'486, 0x8000, 3}},
    // ProgramFlash would program bytes that no chunk of this update sent.
    {"ContainerRangeSentAsRawChunks", 'B', {0, 881'486, 0x8000, 1}},
    {"RangeNotWholeBlocks", 'A', {0, 0x80100, 0x8000}},
    {"EightBitCountShortOfTheRange", 'E', {0x1000, 300 * 0x80, 0x80}},
};
// clang-format on

class RefusedLayoutTest : public UpdateTest, public ::testing::WithParamInterface<RefusedLayout> {};

// A refused layout still lets the vendor setting and the INQUIRY run, and then ends with nothing
// sent to the flash.
TEST_P(RefusedLayoutTest, EndsBeforeAnythingReachesTheFlash) {
  const RefusedLayout& refused = GetParam();
  StartModel(refused.letter, refused.layout);
  Click();

  EXPECT_THAT(Kinds(), ElementsAre(CommandKind::kReadVendorBlock, CommandKind::kWriteVendorBlock,
                                   CommandKind::kInquiry));
  ExpectEndUpdate(refused.message);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefusedLayoutTest, ::testing::ValuesIn(kRefusedLayouts),
                         [](const ::testing::TestParamInfo<RefusedLayout>& param) {
                           return std::string(param.param.name);
                         });

// One accepted edge of the chunking. first_and_last holds the (address, length) of the first and
// last chunk. programmed_start and programmed_length are read back from the ProgramFlash CDB, and
// container chooses which image the chunk bytes must match.
struct ChunkingEdge {
  const char* name;
  std::uint8_t letter;
  Layout layout;
  // In OddContainerLength, 26 full blocks take 851'968 bytes and leave 29'517. The last chunk
  // sends 29'518, the same as for the even length 881'486.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> first_and_last;  // (address, length)
  // In ContainerFillsItsArea, 1'048'575 rounds up to 1'048'576 = 32 × 0x8000. In EightBitCount, 44
  // chunks of 0x80 from 0x8000 end at 0x9600 = 300 × 0x80.
  std::size_t chunks;
  std::uint32_t programmed_start;
  std::uint32_t programmed_length;
  bool container = false;
};

// clang-format off
const ChunkingEdge kChunkingEdges[] = {
    // An odd container length sends one more byte; the programmed length stays odd.
    {"OddContainerLength", 'B', {0, 881'485, 0x8000, 2},
     {{0, 0x8000}, {26 * 0x8000, 29'518}}, 27, 0, 881'485, true},
    {"ContainerFillsItsArea", 'B', {0, 1'048'575, 0x8000, 2},
     {{0, 0x8000}, {31 * 0x8000, 0x8000}}, 32, 0, 1'048'575, true},
    {"RemainingEqualsBlockSize", 'B', {0, 0x10000, 0x8000, 2},
     {{0, 0x8000}, {0x8000, 0x8000}}, 2, 0, 0x10000, true},
    {"ContainerSmallerThanABlock", 'D', {0, 100, 0x8000, 2},
     {{0, 100}, {0, 100}}, 1, 0, 100, true},
    // The chunk count of E/L/N/S/V drives is kept in 8 bits: 300 gives 44, which
    // from this start still cover the programmed range.
    {"EightBitCount", 'E', {0x8000, 300 * 0x80, 0x80},
     {{0x8000, 0x80}, {0x8000 + 43 * 0x80, 0x80}}, 44, 0x8000, 300 * 0x80 - 0x8000},
    // The count comes from FlashEnd alone, also with a FlashStart.
    {"RawFromAStart", 'A', {0x400, 0x2000, 0x400},
     {{0x400, 0x400}, {0x2000, 0x400}}, 8, 0x400, 0x1C00},
};
// clang-format on

class ChunkingEdgeTest : public UpdateTest, public ::testing::WithParamInterface<ChunkingEdge> {};

// Only the first and last chunks are checked here. The CDB of the closing ProgramFlash and the
// committed flash must then agree with the image.
TEST_P(ChunkingEdgeTest, SendsTheImageBytesItCovers) {
  const ChunkingEdge& edge = GetParam();
  StartModel(edge.letter, edge.layout);
  Click();

  std::vector<Chunk> writes = Writes();
  // Among these rows only the 'E' row has a first write before the chunks.
  if (edge.letter == 'E') writes.erase(writes.begin());
  ASSERT_EQ(writes.size(), edge.chunks);
  const std::span<const std::uint8_t> image = edge.container ? Container() : Raw();
  // With a single chunk, front and back are the same chunk, and both must match the one pair
  // given.
  for (const Chunk* chunk : {&writes.front(), &writes.back()}) {
    const auto& expected =
        chunk == &writes.front() ? edge.first_and_last.front() : edge.first_and_last.back();
    EXPECT_EQ(chunk->address, expected.first);
    EXPECT_EQ(chunk->length, expected.second);
    EXPECT_EQ(chunk->data, Bytes(image, chunk->address, chunk->length));
  }
  const std::vector<SentCommand> sent = Sent();
  const auto closing = std::find_if(sent.begin(), sent.end(), [](const SentCommand& c) {
    return c.entry.kind == CommandKind::kProgramFlash;
  });
  ASSERT_NE(closing, sent.end());
  const auto& cdb = closing->entry.cdb;
  // Bytes 4 to 7 of the CDB carry the programmed start, big-endian, and bytes 8 to 11 carry the
  // length.
  EXPECT_EQ(static_cast<std::uint32_t>(cdb[4] << 24 | cdb[5] << 16 | cdb[6] << 8 | cdb[7]),
            edge.programmed_start);
  EXPECT_EQ(static_cast<std::uint32_t>(cdb[8] << 24 | cdb[9] << 16 | cdb[10] << 8 | cdb[11]),
            edge.programmed_length);
  // The drive holds the image's bytes where the programmed range was written.
  const std::uint32_t written_end = writes.back().address + writes.back().length;
  // Only bytes both written and programmed are compared. In RawFromAStart the chunks end at 0x2400
  // and the programmed range at 0x2000, so 0x1C00 bytes are checked. In OddContainerLength 881'485
  // are checked, not 881'486.
  const std::uint32_t checked =
      std::min(written_end, edge.programmed_start + edge.programmed_length) - edge.programmed_start;
  EXPECT_EQ(Bytes(CommittedFlash(), edge.programmed_start, checked),
            Bytes(image, edge.programmed_start, checked));
  EXPECT_EQ(MessageTexts(), std::vector<std::string>{app::texts::kFlashOk});
}

INSTANTIATE_TEST_SUITE_P(Edges, ChunkingEdgeTest, ::testing::ValuesIn(kChunkingEdges),
                         [](const ::testing::TestParamInfo<ChunkingEdge>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace update_test
