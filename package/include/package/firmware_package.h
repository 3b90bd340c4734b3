// The firmware package as the program sees it: read-only views of the record and
// the two images, and the working fields that identification and update use
// during one run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "package/layout.h"

namespace package {

using RecordBytes = std::span<const std::uint8_t, kRecordSize>;
using RawImageBytes = std::span<const std::uint8_t, kRawImageSize>;
using ContainerImageBytes = std::span<const std::uint8_t, kContainerImageSize>;

// The record's fields that serve as working storage. They start from the
// record's values; identification sets the layout and the mode, the update
// reads them, the version field's click handler counts in ClickCount.
struct WorkingFields {
  std::uint32_t FlashStart = 0;
  std::uint32_t FlashEnd = 0;
  std::uint32_t BlockSize = 0;
  std::uint8_t ClickCount = 0;
  std::uint32_t FlashSize = 0;
  std::uint8_t PackageMode = kPackageModeAsBuilt;
};

class FirmwarePackage {
 public:
  // Views the given bytes without copying them; they must outlive the package.
  FirmwarePackage(RecordBytes record, RawImageBytes raw_image, ContainerImageBytes container_image);

  // The package linked into the program, with fresh working fields.
  static FirmwarePackage Embedded();

  WorkingFields& Working() { return working_; }
  const WorkingFields& Working() const { return working_; }
  // Puts FlashStart, FlashEnd, BlockSize, FlashSize and PackageMode back to the
  // package's values, so that a drive is never identified on top of another
  // drive's layout. ClickCount keeps counting.
  void ResetLayout();

  // The record bytes from byte 0 up to the first zero byte, at most all 8.
  std::string VersionText() const;
  // Byte i of the version text field; 0 past its 8 bytes.
  std::uint8_t VersionByte(std::size_t i) const;
  std::uint8_t IdOverride() const;

  // The record as built; the working fields are kept apart from it.
  RecordBytes Record() const { return record_; }
  RawImageBytes RawImage() const { return raw_image_; }
  ContainerImageBytes ContainerImage() const { return container_image_; }

  // True when the container header's first 14 bytes all equal ContainerMagic.
  bool ContainerRecognised() const;
  // Header bytes 26..29, big-endian.
  std::uint32_t ContainerPayloadLength() const;
  // Header bytes 14..19.
  IdPairs ContainerIdPairs() const;
  // RawImage bytes raw_id_base + 1018 .. + 1023; nullopt ("absent") when they
  // would reach past the end of the image.
  std::optional<IdPairs> RawIdPairs(std::uint32_t raw_id_base) const;
  // The PackageId pairs of the image in use: the container header with
  // PackageMode 2, RawImage otherwise.
  std::optional<IdPairs> PackageIdPairs(std::uint32_t raw_id_base) const;

 private:
  static WorkingFields FieldsOf(RecordBytes record);

  RecordBytes record_;
  RawImageBytes raw_image_;
  ContainerImageBytes container_image_;
  WorkingFields working_;
};

}  // namespace package
