// Bytes as hex text and back: "F3 0F 00" in transcripts and scenario files.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// 0 to 15, or -1 for a character that is not a hex digit.
int HexDigitValue(char c);
// Upper-case digit pairs, separated by blanks when spaced.
std::string Hex(std::span<const std::uint8_t> bytes, bool spaced);
// Pairs of hex digits, blanks allowed between pairs; none for anything else.
std::optional<std::vector<std::uint8_t>> ParseHex(std::string_view text);

}  // namespace sim
