// Tests applied to device ID pairs, of the package and of the drive alike.
#pragma once

#include <cstdint>
#include <span>

#include "package/layout.h"

namespace package {

// A pair counts as present when the OR of its two bytes is 0xFF: an ID byte and
// its complement pass, and so do 0xFF,0xFF or 0xF0,0x0F.
constexpr bool PairPresent(std::uint8_t id_byte, std::uint8_t complement) {
  return (id_byte | complement) == 0xFF;
}

constexpr bool AllPairsPresent(std::span<const std::uint8_t, kIdPairsSize> pairs) {
  return PairPresent(pairs[0], pairs[1]) && PairPresent(pairs[2], pairs[3]) &&
         PairPresent(pairs[4], pairs[5]);
}

}  // namespace package
