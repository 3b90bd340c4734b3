// Symbols of the package bytes that the build links into the program from the
// package directory (record.bin, raw.bin, container.bin). Each *_size holds the
// number of bytes linked.
#pragma once

#include <cstdint>

extern "C" {
extern const std::uint8_t ondrel_package_record[];
extern const std::uint32_t ondrel_package_record_size;
extern const std::uint8_t ondrel_package_raw[];
extern const std::uint32_t ondrel_package_raw_size;
extern const std::uint8_t ondrel_package_container[];
extern const std::uint32_t ondrel_package_container_size;
}
