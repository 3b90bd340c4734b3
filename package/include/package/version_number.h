// The two-digit revision number of a 4-character revision such as "B361", used
// for the package's version text and the drive's INQUIRY revision alike.
#pragma once

#include <cstdint>

namespace package {

// (tens - '0') * 10 + (units - '0') in 8 bits, wrapping: any characters are
// taken, so "A1" gives 171 and "61" gives 61.
constexpr std::uint8_t VersionNumber(std::uint8_t tens, std::uint8_t units) {
  return static_cast<std::uint8_t>((tens - 48) * 10 + (units - 48));
}

}  // namespace package
