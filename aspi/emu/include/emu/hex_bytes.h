// The hex notations of configuration files: bytes as "5A A5 45" (pairs of hex
// digits, blanks allowed between pairs) and numbers as "0x1FF000". Scenario
// files use them too.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace emu {

// None for anything but digit pairs and blanks between them.
std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text);
// "0x1FF000": 1 to 16 hex digits behind 0x or 0X; none for anything else.
std::optional<std::uint64_t> ParseHexNumber(std::string_view text);

}  // namespace emu
