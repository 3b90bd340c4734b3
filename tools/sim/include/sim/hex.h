// Bytes as hex text: "F3 0F 00" in transcripts (scenario files are read with
// the emulator's notation, emu/hex_bytes.h).
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace sim {

// Upper-case digit pairs, separated by blanks when spaced.
std::string Hex(std::span<const std::uint8_t> bytes, bool spaced);

}  // namespace sim
