// The sample firmware package that the program is built with unless a vendor
// names its own package directory. It matches the default emulated drive.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "package_files.h"

namespace firmware {

inline constexpr std::string_view kSampleVersionText = "B361";
// The base the default drive reports in its vendor header.
inline constexpr std::uint32_t kSampleRawIdBase = 0x1FF000;
// ID bytes "ZEB", each followed by its one's complement.
inline constexpr std::array<std::uint8_t, 6> kSampleIdPairs = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
inline constexpr std::uint32_t kSamplePayloadLength = 881'454;

PackageFiles SamplePackage();

}  // namespace firmware
