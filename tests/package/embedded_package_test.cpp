// The package linked into the program, whichever directory it was built from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <span>
#include <vector>

#include "embedded_symbols.h"
#include "package/firmware_package.h"
#include "package/layout.h"

namespace {

// The directory comes from the build. If the file cannot be opened, the stream yields no
// characters and the result is an empty vector, which then fails the comparisons.
std::vector<std::uint8_t> ReadPackageFile(const char* name) {
  std::ifstream in(std::filesystem::path(ONDREL_TEST_PACKAGE_DIR) / name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Both views must point at the linked symbols themselves, so Embedded() neither copies the bytes
// nor allocates them anew on each call.
TEST(EmbeddedPackage, ViewsTheLinkedBytesInPlace) {
  const auto first = package::FirmwarePackage::Embedded();
  const auto second = package::FirmwarePackage::Embedded();

  EXPECT_EQ(first.RawImage().data(), ondrel_package_raw);
  EXPECT_EQ(first.ContainerImage().data(), ondrel_package_container);
  EXPECT_EQ(second.RawImage().data(), first.RawImage().data());
  EXPECT_EQ(second.ContainerImage().data(), first.ContainerImage().data());
}

TEST(EmbeddedPackage, LinkedSizesAreTheLayoutSizes) {
  EXPECT_EQ(ondrel_package_record_size, package::kRecordSize);
  EXPECT_EQ(ondrel_package_raw_size, package::kRawImageSize);
  EXPECT_EQ(ondrel_package_container_size, package::kContainerImageSize);
}

TEST(EmbeddedPackage, HoldsTheBytesOfThePackageDirectory) {
  const auto package = package::FirmwarePackage::Embedded();
  const auto record = ReadPackageFile("record.bin");

  // The record has no view accessor here, so it is compared through the linked symbol over
  // kRecordSize bytes.
  EXPECT_TRUE(std::ranges::equal(std::span(ondrel_package_record, package::kRecordSize), record));
  EXPECT_TRUE(std::ranges::equal(package.RawImage(), ReadPackageFile("raw.bin")));
  EXPECT_TRUE(std::ranges::equal(package.ContainerImage(), ReadPackageFile("container.bin")));
}

}  // namespace
