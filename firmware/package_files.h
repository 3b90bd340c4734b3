// The three files of a package directory, as bytes, and writing them out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace firmware {

struct PackageFiles {
  std::vector<std::uint8_t> record;     // record.bin
  std::vector<std::uint8_t> raw;        // raw.bin
  std::vector<std::uint8_t> container;  // container.bin
};

// Creates the directory if needed and writes the three files; the error text
// when that fails.
std::optional<std::string> WritePackageDirectory(const std::filesystem::path& directory,
                                                 const PackageFiles& files);

}  // namespace firmware
