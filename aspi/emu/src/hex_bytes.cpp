/*
 * Parses hex text. ParseHexBytes reads pairs of digits into bytes and ParseHexNumber reads a
 * 0x-prefixed number. Both return nullopt on any character that is not a hex digit.
 */
#include "emu/hex_bytes.h"

namespace emu {
namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  int high = -1;
  for (const char c : text) {
    // A space is skipped only between bytes. Inside a pair it reaches HexDigitValue and fails, so
    // "a b" is rejected while "ab cd" gives two bytes.
    if (c == ' ' && high < 0) continue;
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    if (high < 0) {
      high = digit;
    } else {
      bytes.push_back(static_cast<std::uint8_t>(high << 4 | digit));
      high = -1;
    }
  }
  // An odd digit count leaves half a byte pending, which is rejected.
  if (high >= 0) return std::nullopt;
  return bytes;
}

std::optional<std::uint64_t> ParseHexNumber(std::string_view text) {
  // The 18-character limit is "0x" plus 16 digits, so the shifts below never drop bits out of 64.
  if (text.size() < 3 || text.size() > 18 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X')) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  for (const char c : text.substr(2)) {
    const int digit = HexDigitValue(c);
    if (digit < 0) return std::nullopt;
    number = number << 4 | static_cast<std::uint64_t>(digit);
  }
  return number;
}

}  // namespace emu
