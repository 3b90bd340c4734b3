// Explicit byte-order functions for the package's wire fields: the record is
// little-endian, the container header big-endian.
#pragma once

#include <cstdint>
#include <span>

namespace package {

// Byte 0 is the lowest: 0x78 0x56 0x34 0x12 loads as 0x12345678. Each byte is widened before
// shifting, so a shift by 24 never lands in a signed int.
constexpr std::uint32_t LoadLittleEndian32(std::span<const std::uint8_t, 4> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
         static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
}

// Byte 0 is the highest: 0x78 0x56 0x34 0x12 loads as 0x78563412.
constexpr std::uint32_t LoadBigEndian32(std::span<const std::uint8_t, 4> bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

// This is the inverse of LoadLittleEndian32: 0x12345678 stores as 0x78 0x56 0x34 0x12.
constexpr void StoreLittleEndian32(std::uint32_t value, std::span<std::uint8_t, 4> bytes) {
  bytes[0] = static_cast<std::uint8_t>(value);
  bytes[1] = static_cast<std::uint8_t>(value >> 8);
  bytes[2] = static_cast<std::uint8_t>(value >> 16);
  bytes[3] = static_cast<std::uint8_t>(value >> 24);
}

// This is the inverse of LoadBigEndian32: 0x12345678 stores as 0x12 0x34 0x56 0x78.
constexpr void StoreBigEndian32(std::uint32_t value, std::span<std::uint8_t, 4> bytes) {
  bytes[0] = static_cast<std::uint8_t>(value >> 24);
  bytes[1] = static_cast<std::uint8_t>(value >> 16);
  bytes[2] = static_cast<std::uint8_t>(value >> 8);
  bytes[3] = static_cast<std::uint8_t>(value);
}

}  // namespace package
