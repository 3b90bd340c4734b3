#include "aspi/pass_through/sense.h"

#include <algorithm>
#include <array>

namespace aspi::pass_through {
namespace {

constexpr std::uint8_t kResponseCodeMask = 0x7f;
constexpr std::uint8_t kDescriptorCurrent = 0x72;
constexpr std::uint8_t kDescriptorDeferred = 0x73;
constexpr std::uint8_t kFixedCurrent = 0x70;
constexpr std::uint8_t kFixedAdditionalLength = kFixedSenseLength - 8;

std::uint8_t ByteOrZero(std::span<const std::uint8_t> bytes, std::size_t index) {
  return index < bytes.size() ? bytes[index] : 0;
}

// Descriptor format keeps key, ASC and ASCQ in bytes 1, 2 and 3 of its header.
std::array<std::uint8_t, kFixedSenseLength> FromDescriptorFormat(std::span<const std::uint8_t> sense) {
  std::array<std::uint8_t, kFixedSenseLength> fixed{};
  fixed[0] = static_cast<std::uint8_t>(kFixedCurrent | (sense[0] & 0x01));  // 71h stays deferred
  fixed[2] = ByteOrZero(sense, 1) & 0x0f;
  fixed[7] = kFixedAdditionalLength;
  fixed[12] = ByteOrZero(sense, 2);
  fixed[13] = ByteOrZero(sense, 3);
  return fixed;
}

}  // namespace

std::size_t ToFixedSense(std::span<const std::uint8_t> sense, std::span<std::uint8_t> fixed) {
  std::array<std::uint8_t, kFixedSenseLength> converted{};
  const std::uint8_t code = ByteOrZero(sense, 0) & kResponseCodeMask;
  if (code == kDescriptorCurrent || code == kDescriptorDeferred) {
    converted = FromDescriptorFormat(sense);
    sense = converted;
  }
  if (sense.empty()) return 0;
  // Bytes the drive did not send are zero, so that no earlier command's ASC or
  // ASCQ is read together with this command's sense key.
  const std::size_t length = std::min(sense.size(), fixed.size());
  std::copy_n(sense.begin(), length, fixed.begin());
  std::fill(fixed.begin() + static_cast<std::ptrdiff_t>(length), fixed.end(), std::uint8_t{0});
  return fixed.size();
}

}  // namespace aspi::pass_through
