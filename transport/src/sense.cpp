/*
 * Reads the sense key, additional sense code and its qualifier from fixed offsets in the sense
 * area of the transport's current request block.
 */
#include "transport/sense.h"

namespace transport {
namespace {

constexpr std::size_t kSenseKeyByte = 2;
constexpr std::size_t kAscByte = 12;
constexpr std::size_t kAscqByte = 13;

}  // namespace

std::uint8_t SenseByte2(const Transport& transport) {
  return transport.RequestBlock().SenseArea[kSenseKeyByte];
}

// Only the low four bits of byte 2 are the key; for example 0x25 gives 5.
std::uint8_t SenseKey(const Transport& transport) { return SenseByte2(transport) & 0x0F; }

std::uint8_t SenseAsc(const Transport& transport) { return transport.RequestBlock().SenseArea[kAscByte]; }

std::uint8_t SenseAscq(const Transport& transport) {
  return transport.RequestBlock().SenseArea[kAscqByte];
}

}  // namespace transport
