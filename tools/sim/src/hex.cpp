/*
 * Writes each byte as two upper-case digits, high nibble first; 0x5A, 0x0F spaced gives "5A 0F".
 */
#include "sim/hex.h"

namespace sim {

std::string Hex(std::span<const std::uint8_t> bytes, bool spaced) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (spaced && !text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace sim
