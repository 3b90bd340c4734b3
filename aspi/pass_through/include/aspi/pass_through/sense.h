// Sense data in the fixed format the program reads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace aspi::pass_through {

inline constexpr std::size_t kFixedSenseLength = 18;

// Writes the drive's sense data into `fixed` in fixed format (response code 70h
// or 71h, sense key in the low bits of byte 2, ASC in byte 12, ASCQ in byte 13),
// converting descriptor-format sense (72h, 73h); other formats are copied as they
// came. Sense data shorter than `fixed` are followed by zeros up to its end;
// no sense data writes nothing. Returns how many bytes it wrote.
std::size_t ToFixedSense(std::span<const std::uint8_t> sense, std::span<std::uint8_t> fixed);

}  // namespace aspi::pass_through
