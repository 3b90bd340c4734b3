/*
 * Reads INQUIRY fields at fixed offsets; ListDrives passes each drive's data buffer after a
 * 36-byte INQUIRY, so both subspans stay inside it. The revision is a view, valid only while that
 * buffer holds it.
 */
#include "app/drive_line.h"

#include <algorithm>

namespace app {
namespace {

constexpr std::size_t kIdentificationOffset = 8;
constexpr std::size_t kIdentificationLength = 28;
constexpr std::size_t kRevisionOffset = 32;

}  // namespace

std::string InquiryIdentification(std::span<const std::uint8_t> inquiry_data) {
  const auto field = inquiry_data.subspan(kIdentificationOffset, kIdentificationLength);
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return {field.begin(), end};
}

std::span<const std::uint8_t, 4> InquiryRevision(std::span<const std::uint8_t> inquiry_data) {
  return inquiry_data.subspan<kRevisionOffset, 4>();
}

}  // namespace app
