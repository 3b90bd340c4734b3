// SHA-256 of a byte range, for fingerprints of the data a scenario sends and of
// the flash a drive ends with.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace sim {

using Sha256Digest = std::array<std::uint8_t, 32>;

// Which code compresses the blocks: portable C++, or the processor's SHA
// extensions where it has them (x86). Both give the same digests.
enum class Sha256Blocks { kPortable, kShaExtensions };
bool Sha256BlocksAvailable(Sha256Blocks engine);

// With the fastest engine available.
Sha256Digest Sha256(std::span<const std::uint8_t> bytes);
// With the given engine, which must be available.
Sha256Digest Sha256(std::span<const std::uint8_t> bytes, Sha256Blocks engine);
// The digest as 64 lower-case hex digits.
std::string Sha256Hex(std::span<const std::uint8_t> bytes);

}  // namespace sim
