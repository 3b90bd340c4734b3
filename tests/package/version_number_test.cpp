/*
 * Checks package::VersionNumber on two character bytes, digits or not, against the number they
 * would make as decimal digits, wrapped to one byte.
 */
#include "package/version_number.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>

namespace {

TEST(VersionNumber, TwoCharactersMadeANumberModulo256) {
  struct Case {
    std::string_view digits;
    std::uint8_t number;
  };
  for (const Case& c : {Case{"61", 61}, Case{"00", 0}, Case{"99", 99}, Case{"29", 29},
                        Case{"30", 30}, Case{"A1", 171}, Case{"3A", 47}, Case{"a1", 235},
                        Case{std::string_view("\0\0", 2), 240}, Case{"\xFF\xFF", 229}}) {
    // Each expected number is (tens − '0') × 10 + (units − '0') modulo 256: for "3A" that is 3 ×
    // 10 + 17 = 47.
    const auto tens = static_cast<std::uint8_t>(c.digits[0]);
    const auto units = static_cast<std::uint8_t>(c.digits[1]);
    EXPECT_EQ(package::VersionNumber(tens, units), c.number) << c.digits;
  }
}

}  // namespace
