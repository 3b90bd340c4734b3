// What every command builder does: prepare the request, set direction, transfer
// length and the twelve command bytes, then execute it.
#pragma once

#include <array>
#include <cstdint>

#include "transport/transport.h"

namespace transport {

using Cdb = std::array<std::uint8_t, 12>;

// Byte n of a value, counted from the least significant one; commands carry the
// most significant byte first (big-endian), so a 32-bit X goes out as X3 X2 X1 X0.
constexpr std::uint8_t Byte3(std::uint32_t value) { return static_cast<std::uint8_t>(value >> 24); }
constexpr std::uint8_t Byte2(std::uint32_t value) { return static_cast<std::uint8_t>(value >> 16); }
constexpr std::uint8_t Byte1(std::uint32_t value) { return static_cast<std::uint8_t>(value >> 8); }
constexpr std::uint8_t Byte0(std::uint32_t value) { return static_cast<std::uint8_t>(value); }

// Prepares the request for the current drive with these settings, not executed yet.
void BuildCommand(Transport& transport, std::uint8_t direction, std::uint32_t length, const Cdb& cdb);
// Builds and executes the command.
bool SendCommand(Transport& transport, std::uint8_t direction, std::uint32_t length, const Cdb& cdb);

}  // namespace transport
