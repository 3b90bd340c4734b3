/*
 * Exercises FirmwarePackage on hand-built files: each test starts from ZeroPackageFiles, writes
 * bytes with Put or direct stores, and views them through ViewOf. The checks cover the version
 * text and number, the fourteen-byte container magic, and the big-endian payload length. They also
 * cover where the id pairs sit in the container header and in the raw image, including the bounds
 * of the raw lookup and the switch between the two by PackageMode. Working fields are read
 * little-endian from the record into a per-view copy that ResetLayout restores.
 */
#include "package/firmware_package.h"

#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "package/byte_order.h"
#include "package/layout.h"
#include "package/version_number.h"
#include "package_view.h"

namespace {

using package::IdPairs;
using package_test::Put;
using package_test::ViewOf;

// `field` always holds exactly eight bytes; an explicit length keeps embedded zeros that a C
// string would cut off. `number` is the expected VersionNumber of bytes 2 and 3.
struct VersionCase {
  std::string name;
  std::string_view field;  // the 8 bytes of the version text field
  std::string_view shown;
  std::uint8_t number;
};
// Only the case name is printed, so failure output names the case instead of dumping its bytes.
void PrintTo(const VersionCase& c, std::ostream* os) { *os << c.name; }


class VersionText : public testing::TestWithParam<VersionCase> {};

// Worked values from the cases below: "B361" gives '6','1' and 61, "B3A1" gives 'A','1' and 171,
// and two zero bytes give 240.
TEST_P(VersionText, ShownUpToFirstZeroAndNumberFromBytesTwoAndThree) {
  auto files = package_test::ZeroPackageFiles();
  Put(files.record, package::kVersionTextOffset, GetParam().field);
  const auto package = ViewOf(files);

  EXPECT_EQ(package.VersionText(), GetParam().shown);
  EXPECT_EQ(package::VersionNumber(package.VersionByte(2), package.VersionByte(3)),
            GetParam().number);
}

// The case names become test-name suffixes, so each must consist only of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Fields, VersionText,
    testing::Values(VersionCase{"B361", std::string_view("B361\0\0\0\0", 8), "B361", 61},
                    VersionCase{"LowerCase", std::string_view("b361\0\0\0\0", 8), "b361", 61},
                    VersionCase{"NotDigits", std::string_view("B3A1\0\0\0\0", 8), "B3A1", 171},
                    // Byte 0 zero: an empty text; bytes 2 and 3 still count.
                    VersionCase{"Empty", std::string_view("\0\0\0\0\0\0\0\0", 8), "", 240},
                    VersionCase{"EndsAtFirstZero", std::string_view("B361\0XYZ", 8), "B361", 61},
                    // No zero byte: the text ends with the field, never beyond.
                    VersionCase{"Unterminated", "B361XYZW", "B361XYZW", 61}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(VersionByte, ReadsTheFieldAndZeroBeyondIt) {
  auto files = package_test::ZeroPackageFiles();
  Put(files.record, 0, "ABCDEFGH");
  // A nonzero byte just past the version field would surface as 0x77 if VersionByte read beyond
  // the field.
  files.record[package::kFlashStartOffset] = 0x77;
  const auto package = ViewOf(files);

  EXPECT_EQ(package.VersionByte(0), 'A');
  EXPECT_EQ(package.VersionByte(7), 'H');
  EXPECT_EQ(package.VersionByte(8), 0);
  // An index of 1000 lies past the record itself and must still return 0 rather than read out of
  // bounds.
  EXPECT_EQ(package.VersionByte(1000), 0);
}

struct MagicCase {
  std::string name;
  std::string_view header;
  bool recognised;
};
void PrintTo(const MagicCase& c, std::ostream* os) { *os << c.name; }


class ContainerRecognition : public testing::TestWithParam<MagicCase> {};

TEST_P(ContainerRecognition, AllFourteenBytesMustEqualTheMagic) {
  auto files = package_test::ZeroPackageFiles();
  // Put writes only the header's own length, so shorter headers leave the remaining magic bytes
  // zero. "OneTrailingBlank" therefore ends in a zero byte, and "Zeros" leaves all fourteen bytes
  // zero.
  Put(files.container, 0, GetParam().header);
  EXPECT_EQ(ViewOf(files).ContainerRecognised(), GetParam().recognised);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, ContainerRecognition,
    testing::Values(MagicCase{"Exact", "ZEB F/W File  ", true},
                    MagicCase{"ExactThenIdPairs", "ZEB F/W File  \x5A\xA5", true},
                    MagicCase{"FourteenthByteDiffers", "ZEB F/W File !", false},
                    MagicCase{"OneTrailingBlank", "ZEB F/W File ", false},
                    MagicCase{"NoTrailingBlank", "ZEB F/W File", false},
                    MagicCase{"LowerCase", "zeb F/W File  ", false},
                    MagicCase{"FirstByteDiffers", "XEB F/W File  ", false},
                    MagicCase{"Zeros", "", false}),
    [](const auto& param_info) { return param_info.param.name; });

TEST(ContainerPayloadLength, ReadBigEndianFromHeaderBytes26To29) {
  struct Case {
    std::array<std::uint8_t, 4> bytes;
    std::uint32_t length;
  };
  // Worked case: 0x00 0x0D 0x73 0x2E read big-endian is 0x000D732E, which is 881,454.
  for (const Case& c : {Case{{0x00, 0x0D, 0x73, 0x2E}, 881'454},
                        Case{{0x01, 0x02, 0x03, 0x04}, 0x0102'0304},
                        Case{{0xFF, 0xFF, 0xFF, 0xFE}, 0xFFFF'FFFE},
                        Case{{0x00, 0x00, 0x00, 0x00}, 0}}) {
    auto files = package_test::ZeroPackageFiles();
    std::ranges::copy(c.bytes, files.container.begin() + 26);
    // Neighbours that would show up in a misplaced read.
    files.container[25] = 0xAA;
    // The bytes on either side of the field are nonzero, so a read shifted by one would pick up
    // 0xAA or 0xBB.
    files.container[30] = 0xBB;
    EXPECT_EQ(ViewOf(files).ContainerPayloadLength(), c.length);
  }
}

TEST(ContainerIdPairs, AreHeaderBytes14To19) {
  auto files = package_test::ZeroPackageFiles();
  const IdPairs pairs = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
  std::ranges::copy(pairs, files.container.begin() + 14);
  files.container[13] = 0x11;
  // Markers at bytes 13 and 20 catch a read of the pairs shifted by one in either direction.
  files.container[20] = 0x22;
  EXPECT_EQ(ViewOf(files).ContainerIdPairs(), pairs);
}

class RawIdPairs : public testing::Test {
 protected:
  // Every raw byte holds the low byte of its offset, so a read shows where it came from.
  RawIdPairs() : files_(package_test::ZeroPackageFiles()) {
    // Each byte holds its offset truncated to eight bits. For example, offset 0x1FF3FA holds 0xFA.
    for (std::size_t i = 0; i < files_.raw.size(); ++i) files_.raw[i] = static_cast<std::uint8_t>(i);
  }

  static IdPairs BytesAt(std::size_t offset) {
    IdPairs pairs{};
    // Builds the six bytes that this fill leaves at `offset`, with each byte truncated the same
    // way.
    for (std::size_t i = 0; i < pairs.size(); ++i) pairs[i] = static_cast<std::uint8_t>(offset + i);
    return pairs;
  }

  firmware::PackageFiles files_;
};

TEST_F(RawIdPairs, LieAtBasePlus1018To1023) {
  const auto package = ViewOf(files_);
  EXPECT_EQ(package.RawIdPairs(0), BytesAt(1018));
  // The pairs sit at base + 1018. For example, 0x1FF000 + 1018 is 0x1FF3FA.
  EXPECT_EQ(package.RawIdPairs(0x1FF000), BytesAt(0x1FF3FA));
}

TEST_F(RawIdPairs, AbsentWhenTheyWouldReachPastTheImage) {
  const auto package = ViewOf(files_);
  // The last base whose pairs fit: the sixth byte is the image's last.
  EXPECT_EQ(package.RawIdPairs(package::kRawImageSize - 1024), BytesAt(package::kRawImageSize - 6));
  // Base kRawImageSize - 1023 would need the byte one past the end. The bases near 0xFFFFFFFF wrap
  // around in 32-bit arithmetic: 0xFFFFFFFF - 1017 + 1018 is 0, so a range check done in uint32
  // would wrongly pass.
  for (const std::uint32_t base : {std::uint32_t{package::kRawImageSize - 1023},
                                   std::uint32_t{package::kRawImageSize},
                                   std::uint32_t{0xFFFFFF}, std::uint32_t{0xFFFFFFFF},
                                   std::uint32_t{0xFFFFFFFF - 1017}}) {
    EXPECT_EQ(package.RawIdPairs(base), std::nullopt) << "base " << base;
  }
}

TEST_F(RawIdPairs, PackageIdPairsFollowPackageMode) {
  const IdPairs container_pairs = {1, 2, 3, 4, 5, 6};
  std::ranges::copy(container_pairs, files_.container.begin() + 14);
  auto package = ViewOf(files_);

  // In the zero record's mode the lookup follows RawIdPairs, including the missing result for a
  // base out of range.
  EXPECT_EQ(package.PackageIdPairs(0), BytesAt(1018));
  EXPECT_EQ(package.PackageIdPairs(0xFFFFFF), std::nullopt);
  package.Working().PackageMode = package::kModeContainerImage;
  // In container mode the header's pairs come back for any base, even one with no raw pairs.
  EXPECT_EQ(package.PackageIdPairs(0), container_pairs);
  EXPECT_EQ(package.PackageIdPairs(0xFFFFFF), container_pairs);
}

class WorkingFields : public testing::Test {
 protected:
  WorkingFields() : files_(package_test::ZeroPackageFiles()) {
    // Record layout as the checks read it: FlashStart at 8, FlashEnd at 12, BlockSize at 16 and
    // FlashSize at 24, each little-endian. Byte 20 is the click count and byte 21 the id override.
    Put(files_.record, 0, "E105");
    package::StoreLittleEndian32(0x0000'1000, std::span(files_.record).subspan<8, 4>());
    package::StoreLittleEndian32(0x0002'0000, std::span(files_.record).subspan<12, 4>());
    package::StoreLittleEndian32(0x0000'F800, std::span(files_.record).subspan<16, 4>());
    files_.record[20] = 3;
    files_.record[21] = 1;
    package::StoreLittleEndian32(0x0020'0000, std::span(files_.record).subspan<24, 4>());
  }

  static void ExpectRecordValues(const package::WorkingFields& fields) {
    EXPECT_EQ(fields.FlashStart, 0x1000u);
    EXPECT_EQ(fields.FlashEnd, 0x20000u);
    EXPECT_EQ(fields.BlockSize, 0xF800u);
    EXPECT_EQ(fields.FlashSize, 0x200000u);
    // The fixture writes no mode, yet PackageMode must still read as the raw-image mode.
    EXPECT_EQ(fields.PackageMode, package::kModeRawImage);
  }

  firmware::PackageFiles files_;
};

TEST_F(WorkingFields, StartFromTheRecordReadLittleEndian) {
  const auto package = ViewOf(files_);
  ExpectRecordValues(package.Working());
  EXPECT_EQ(package.Working().ClickCount, 3);
  EXPECT_EQ(package.IdOverride(), 1);
}

TEST_F(WorkingFields, ResetLayoutRestoresThePackageValuesButKeepsTheClicks) {
  auto package = ViewOf(files_);
  auto& fields = package.Working();
  // Every field, ClickCount included, is set away from the record's values so that the reset must
  // restore each one.
  fields = {.FlashStart = 0, .FlashEnd = 881'486, .BlockSize = 0x8000, .ClickCount = 9,
            .FlashSize = 0x100000, .PackageMode = package::kModeContainerImage};

  package.ResetLayout();

  ExpectRecordValues(fields);
  // ClickCount is the one field ResetLayout leaves alone, so it must stay 9.
  EXPECT_EQ(fields.ClickCount, 9);
}

TEST_F(WorkingFields, BelongToEachPackageAndLeaveTheRecordAlone) {
  auto first = ViewOf(files_);
  first.Working().BlockSize = 0x80;

  EXPECT_EQ(first.Working().BlockSize, 0x80u);
  ExpectRecordValues(ViewOf(files_).Working());
  // The record must still hold 0xF800 in little-endian order, 0x00 then 0xF8, showing that
  // changing the working copy wrote nothing back.
  EXPECT_EQ(files_.record[16], 0x00);
  EXPECT_EQ(files_.record[17], 0xF8);
}

}  // namespace
