// Test packages: files held in their own heap buffers (so that a read past an
// image's end is caught by the address sanitizer), viewed as a FirmwarePackage.
#pragma once

#include <cstdint>
#include <string_view>

#include "package/firmware_package.h"
#include "package/layout.h"
#include "package_files.h"

namespace package_test {

// Zero record, zero images.
inline firmware::PackageFiles ZeroPackageFiles() {
  return {std::vector<std::uint8_t>(package::kRecordSize, 0),
          std::vector<std::uint8_t>(package::kRawImageSize, 0),
          std::vector<std::uint8_t>(package::kContainerImageSize, 0)};
}

inline package::FirmwarePackage ViewOf(const firmware::PackageFiles& files) {
  return package::FirmwarePackage(package::RecordBytes(files.record.data(), package::kRecordSize),
                                  package::RawImageBytes(files.raw.data(), package::kRawImageSize),
                                  package::ContainerImageBytes(files.container.data(),
                                                               package::kContainerImageSize));
}

// Copies text to bytes from offset (no terminating zero).
inline void Put(std::vector<std::uint8_t>& bytes, std::size_t offset, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(text[i]);
}

}  // namespace package_test
