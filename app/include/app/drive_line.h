// The text of a drive's line in the drive list, from its standard INQUIRY data.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace app {

// Vendor, product and revision (bytes 8 to 35, 28 characters with their padding
// blanks), shortened at the first zero byte. The data must hold at least 36 bytes.
std::string InquiryIdentification(std::span<const std::uint8_t> inquiry_data);

}  // namespace app
