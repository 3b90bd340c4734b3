// SHA-256's compression of whole 64-byte blocks into the running hash, in plain
// C++ and with the processor's SHA extensions (x86).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sim {

using Sha256State = std::array<std::uint32_t, 8>;
inline constexpr std::size_t kSha256BlockSize = 64;

extern const std::array<std::uint32_t, 64> kSha256RoundConstants;

// blocks.size() is a multiple of kSha256BlockSize.
void CompressPortable(Sha256State& hash, std::span<const std::uint8_t> blocks);
// Only where ShaExtensionsAvailable().
void CompressWithShaExtensions(Sha256State& hash, std::span<const std::uint8_t> blocks);
bool ShaExtensionsAvailable();

}  // namespace sim
