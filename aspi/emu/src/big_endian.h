// Big-endian numbers inside command descriptor blocks and drive answers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace emu {

// The unsigned number in bytes [offset, offset + width) of bytes, most significant first.
inline std::uint32_t ReadBigEndian(std::span<const std::uint8_t> bytes, std::size_t offset,
                                   std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < width; ++i) value = (value << 8) | bytes[offset + i];
  return value;
}

inline void WriteBigEndian(std::span<std::uint8_t> bytes, std::size_t offset, std::size_t width,
                           std::uint32_t value) {
  for (std::size_t i = width; i-- > 0;) {
    bytes[offset + i] = static_cast<std::uint8_t>(value & 0xFF);
    value >>= 8;
  }
}

}  // namespace emu
