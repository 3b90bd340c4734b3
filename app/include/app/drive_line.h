// The fields of a drive's standard INQUIRY data that the program reads: the text
// of its line in the drive list and its firmware revision.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

namespace app {

// The bytes the program asks for, enough for vendor, product and revision.
inline constexpr std::uint8_t kInquiryDataLength = 36;

// Vendor, product and revision (bytes 8 to 35, 28 characters with their padding
// blanks), shortened at the first zero byte. The data must hold at least 36 bytes.
std::string InquiryIdentification(std::span<const std::uint8_t> inquiry_data);

// The four revision bytes (32 to 35). The data must hold at least 36 bytes.
std::span<const std::uint8_t, 4> InquiryRevision(std::span<const std::uint8_t> inquiry_data);

// A revision kept after the data buffer has moved on.
using RevisionBytes = std::array<std::uint8_t, 4>;

}  // namespace app
