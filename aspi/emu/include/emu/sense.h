// Sense as a drive reports it in fixed-format sense data.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace emu {

struct Sense {
  std::uint8_t key = 0;  // sense byte 2 as a whole: the key in bits 0..3, flag bits above
  std::uint8_t asc = 0;
  std::uint8_t ascq = 0;

  friend bool operator==(const Sense&, const Sense&) = default;
};

inline constexpr Sense kSenseNoMedium{0x02, 0x3A, 0x00};
inline constexpr Sense kSenseBecomingReady{0x02, 0x04, 0x01};
inline constexpr Sense kSenseInvalidOpcode{0x05, 0x20, 0x00};
inline constexpr Sense kSenseAddressOutOfRange{0x05, 0x21, 0x00};
inline constexpr Sense kSensePowerOnReset{0x06, 0x29, 0x00};

inline constexpr std::size_t kFixedSenseLength = 18;

// Fixed-format sense data: response code 70h, the key byte at 2, additional length
// 10 at 7, ASC and ASCQ at 12 and 13.
std::array<std::uint8_t, kFixedSenseLength> FixedFormatSense(const Sense& sense);

}  // namespace emu
