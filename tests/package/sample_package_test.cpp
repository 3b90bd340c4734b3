// The sample package as built into the program: it must match the default
// emulated drive (revision B360, RawIdBase 0x1FF000, device ID "ZEB", 2 MiB flash).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>

#include "package/firmware_package.h"
#include "package/id_pairs.h"
#include "package/layout.h"
#include "package/version_number.h"

namespace {

// These are the pairs expected both in the container header and at the default drive's raw lookup.
constexpr package::IdPairs kZebIdPairs = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
constexpr std::uint32_t kDefaultDriveRawIdBase = 0x1FF000;
// The sample's payload length of 881,454 plus 32 header bytes makes 881,486.
constexpr std::size_t kSampleContainerLength = 881'486;

TEST(SamplePackage, VersionB361WithZeroWorkingFields) {
  const auto package = package::FirmwarePackage::Embedded();

  EXPECT_EQ(package.VersionText(), "B361");
  // Bytes 4 to 7 of the version field must be zero, so the text stops at "B361".
  for (std::size_t i = 4; i < package::kVersionTextSize; ++i) EXPECT_EQ(package.VersionByte(i), 0);
  EXPECT_EQ(package::VersionNumber(package.VersionByte(2), package.VersionByte(3)), 61);
  EXPECT_EQ(package.IdOverride(), 0);
  const auto& fields = package.Working();
  EXPECT_EQ(fields.FlashStart, 0u);
  EXPECT_EQ(fields.FlashEnd, 0u);
  EXPECT_EQ(fields.BlockSize, 0u);
  EXPECT_EQ(fields.ClickCount, 0);
  EXPECT_EQ(fields.FlashSize, 0u);
  EXPECT_EQ(fields.PackageMode, package::kModeRawImage);
}

TEST(SamplePackage, ContainerWithMagicIdPairsAndPayloadThenZeros) {
  const auto package = package::FirmwarePackage::Embedded();
  const auto image = package.ContainerImage();

  EXPECT_TRUE(package.ContainerRecognised());
  EXPECT_EQ(package.ContainerIdPairs(), kZebIdPairs);
  EXPECT_EQ(package.ContainerPayloadLength(), 881'454u);
  EXPECT_TRUE(std::ranges::equal(image.subspan<26, 4>(), std::array<std::uint8_t, 4>{0x00, 0x0D, 0x73, 0x2E}));
  // A nonzero final payload byte means the run of zeros starts exactly at the container's end and
  // not earlier.
  EXPECT_NE(image[kSampleContainerLength - 1], 0) << "the payload's last byte is part of the pattern";
  EXPECT_TRUE(std::ranges::all_of(image.subspan(kSampleContainerLength), [](std::uint8_t b) { return b == 0; }));
}

TEST(SamplePackage, RawIdPairsWhereTheDefaultDriveLooks) {
  const auto package = package::FirmwarePackage::Embedded();

  EXPECT_EQ(package.RawIdPairs(kDefaultDriveRawIdBase), kZebIdPairs);
  // 0x1FF000 + 1018 is 0x1FF3FA, so the lookup and a direct read of the image must see the same
  // six bytes.
  EXPECT_TRUE(std::ranges::equal(package.RawImage().subspan(0x1FF3FA, 6), kZebIdPairs));
}

// Chunks taken from a wrong offset must differ from the right ones, for every
// block size of the flash layouts; no two neighbouring filler bytes are equal.
TEST(SamplePackage, ImagesHoldNoRepeatingPattern) {
  const auto package = package::FirmwarePackage::Embedded();
  const auto raw = package.RawImage();
  const auto container = package.ContainerImage().first(kSampleContainerLength);

  // std::ranges::adjacent_find returns the end iterator only when no two neighbouring bytes are
  // equal.
  EXPECT_EQ(std::ranges::adjacent_find(raw), raw.end());
  EXPECT_EQ(std::ranges::adjacent_find(container.subspan(package::kContainerHeaderSize)),
            container.end());
  // Each block size is compared against the next block of the same size across the whole raw
  // image. A read that lands one block off would then produce different bytes.
  for (const std::size_t block : {std::size_t{0x80}, std::size_t{0x8000}, std::size_t{0xF800}}) {
    for (std::size_t at = 0; at + 2 * block <= raw.size(); at += block) {
      ASSERT_FALSE(std::ranges::equal(raw.subspan(at, block), raw.subspan(at + block, block)))
          << "raw block " << block << " at " << at;
    }
  }
  // The container payload and the raw image must differ at the same offset, so reading from the
  // wrong image is visible.
  EXPECT_FALSE(std::ranges::equal(container.subspan(32, 0x8000), raw.subspan(32, 0x8000)));
}

}  // namespace
