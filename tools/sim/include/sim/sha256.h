// SHA-256 of a byte range, for fingerprints of the data a scenario sends and of
// the flash a drive ends with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace sim {

using Sha256Digest = std::array<std::uint8_t, 32>;

Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace sim
