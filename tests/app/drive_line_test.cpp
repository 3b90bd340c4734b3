/*
 * Checks that InquiryIdentification turns 36 bytes of INQUIRY data into a drive-list line: the 28
 * identification bytes at offset 8, cut at the first zero byte.
 */
#include "app/drive_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

namespace {

std::array<std::uint8_t, 36> InquiryData(std::string_view identification) {
  std::array<std::uint8_t, 36> data{};
  data.fill(0xEE);  // header bytes and anything past the text must not show
  for (std::size_t i = 0; i < 28; ++i) {
    // A text shorter than 28 bytes is padded with zeros, so the line ends at it. 0xEE remains only
    // in the header bytes 0..7.
    data[8 + i] = i < identification.size() ? static_cast<std::uint8_t>(identification[i]) : 0;
  }
  return data;
}

TEST(InquiryIdentification, IsVendorProductAndRevisionUpToTheFirstZero) {
  struct Case {
    std::string_view identification;
    std::string_view line;
  };
  // The third case is built with an explicit length of 4, so its leading zero is kept and the line
  // is empty. The fourth keeps its trailing spaces, which are not trimmed.
  for (const Case& c : {Case{"ZEB     DVD-RW ZD-B16   B360", "ZEB     DVD-RW ZD-B16   B360"},
                        Case{"ZEB     DVD\0RW", "ZEB     DVD"},
                        Case{std::string_view("\0ZEB", 4), ""},
                        Case{"VENDOR  PRODUCT         ", "VENDOR  PRODUCT         "}}) {
    EXPECT_EQ(app::InquiryIdentification(InquiryData(c.identification)), c.line);
  }
}

}  // namespace
