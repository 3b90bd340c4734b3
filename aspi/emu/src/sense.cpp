/*
 * Encodes a sense key, ASC and ASCQ as fixed-format sense data; every other byte stays zero.
 */
#include "emu/sense.h"

namespace emu {

std::array<std::uint8_t, kFixedSenseLength> FixedFormatSense(const Sense& sense) {
  std::array<std::uint8_t, kFixedSenseLength> bytes{};
  bytes[0] = 0x70;  // current error, fixed format
  bytes[2] = sense.key;
  // This is the additional length: the count of bytes that follow byte 7.
  bytes[7] = kFixedSenseLength - 8;
  bytes[12] = sense.asc;
  bytes[13] = sense.ascq;
  return bytes;
}

}  // namespace emu
