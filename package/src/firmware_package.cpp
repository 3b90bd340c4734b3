/*
 * Wraps three byte views of the package (parameter record, raw flash image, container image) and
 * keeps a mutable set of working fields that starts out decoded from the record. Read-only
 * accessors decode the record's version text and override byte, and the container header's magic,
 * big-endian payload length and ID pairs. PackageIdPairs chooses where the ID pairs come from by
 * the working PackageMode: the container header in container mode, otherwise the raw image at a
 * base the drive reports. ResetLayout decodes the record again but keeps the click count.
 */
#include "package/firmware_package.h"

#include <algorithm>

#include "package/byte_order.h"

namespace package {

// working_ is built from the parameter, not from record_, so the result does not depend on the
// order in which the members are declared.
FirmwarePackage::FirmwarePackage(RecordBytes record, RawImageBytes raw_image,
                                 ContainerImageBytes container_image)
    : record_(record),
      raw_image_(raw_image),
      container_image_(container_image),
      working_(FieldsOf(record)) {}

// Only the numbers are decoded, each little-endian at its fixed record offset. The version text
// and the ID override byte stay in the record and are read on demand. PackageMode always starts in
// raw-image mode, whatever the record holds.
WorkingFields FirmwarePackage::FieldsOf(RecordBytes record) {
  WorkingFields fields;
  fields.FlashStart = LoadLittleEndian32(record.subspan<kFlashStartOffset, 4>());
  fields.FlashEnd = LoadLittleEndian32(record.subspan<kFlashEndOffset, 4>());
  fields.BlockSize = LoadLittleEndian32(record.subspan<kBlockSizeOffset, 4>());
  // The click count is a single byte, so byte order does not apply to it.
  fields.ClickCount = record[kClickCountOffset];
  fields.FlashSize = LoadLittleEndian32(record.subspan<kFlashSizeOffset, 4>());
  fields.PackageMode = kPackageModeAsBuilt;
  return fields;
}

// Undoes any layout changes, such as FlashEnd or PackageMode, but keeps the click count, so clicks
// counted before the reset still count afterwards.
void FirmwarePackage::ResetLayout() {
  const std::uint8_t clicks = working_.ClickCount;
  working_ = FieldsOf(record_);
  working_.ClickCount = clicks;
}

std::string FirmwarePackage::VersionText() const {
  const auto field = record_.subspan<kVersionTextOffset, kVersionTextSize>();
  // The text ends at the first zero byte, or after all 8 bytes if none is zero. An all-zero field
  // gives an empty string.
  const auto end = std::find(field.begin(), field.end(), std::uint8_t{0});
  return std::string(field.begin(), end);
}

std::uint8_t FirmwarePackage::VersionByte(std::size_t i) const {
  // An index past the 8-byte field gives 0 instead of reading further into the record.
  return i < kVersionTextSize ? record_[kVersionTextOffset + i] : std::uint8_t{0};
}

std::uint8_t FirmwarePackage::IdOverride() const { return record_[kIdOverrideOffset]; }

bool FirmwarePackage::ContainerRecognised() const {
  const auto magic = container_image_.subspan<kContainerMagicOffset, ContainerMagic.size()>();
  // Only the first 14 bytes of the container header are compared.
  return std::equal(magic.begin(), magic.end(), ContainerMagic.begin());
}

std::uint32_t FirmwarePackage::ContainerPayloadLength() const {
  return LoadBigEndian32(container_image_.subspan<kContainerPayloadLengthOffset, 4>());
}

IdPairs FirmwarePackage::ContainerIdPairs() const {
  IdPairs pairs{};
  std::ranges::copy(container_image_.subspan<kContainerIdPairsOffset, kIdPairsSize>(),
                    pairs.begin());
  return pairs;
}

std::optional<IdPairs> FirmwarePackage::RawIdPairs(std::uint32_t raw_id_base) const {
  // Computed in 64 bits: the drive may report any base, and the sum must not wrap
  // back into the image.
  const std::uint64_t first = std::uint64_t{raw_id_base} + kRawIdPairsOffset;
  // Base 0 reads bytes 1018..1023. Base 2'096'130 gives first = 2'097'148, and 2'097'148 + 6 =
  // 2'097'154 exceeds 2'097'152, so the result is nullopt.
  if (first + kIdPairsSize > raw_image_.size()) return std::nullopt;
  IdPairs pairs{};
  std::ranges::copy(raw_image_.subspan(static_cast<std::size_t>(first), kIdPairsSize),
                    pairs.begin());
  return pairs;
}

std::optional<IdPairs> FirmwarePackage::PackageIdPairs(std::uint32_t raw_id_base) const {
  // In container mode the base is ignored and there is always a result.
  if (working_.PackageMode == kModeContainerImage) return ContainerIdPairs();
  return RawIdPairs(raw_id_base);
}

}  // namespace package
