#include "scenario_package.h"

#include <algorithm>
#include <span>

#include "package/byte_order.h"

namespace sim {
namespace {

using package::kRecordSize;

// The record as the package object holds it: version text, working fields and
// IdOverride; the two bytes nobody reads stay zero.
std::array<std::uint8_t, kRecordSize> RecordOf(const package::FirmwarePackage& embedded) {
  std::array<std::uint8_t, kRecordSize> record{};
  for (std::size_t i = 0; i < package::kVersionTextSize; ++i) record[i] = embedded.VersionByte(i);
  const package::WorkingFields& fields = embedded.Working();
  const auto store = [&record](std::size_t offset, std::uint32_t value) {
    package::StoreLittleEndian32(value, std::span<std::uint8_t, 4>(record.data() + offset, 4));
  };
  store(package::kFlashStartOffset, fields.FlashStart);
  store(package::kFlashEndOffset, fields.FlashEnd);
  store(package::kBlockSizeOffset, fields.BlockSize);
  store(package::kFlashSizeOffset, fields.FlashSize);
  record[package::kClickCountOffset] = fields.ClickCount;
  record[package::kIdOverrideOffset] = embedded.IdOverride();
  return record;
}

std::span<std::uint8_t> AreaBytes(std::span<std::uint8_t> record, std::vector<std::uint8_t>& raw,
                                  std::vector<std::uint8_t>& container, PackageArea area) {
  switch (area) {
    case PackageArea::kRecord:
      return record;
    case PackageArea::kRawImage:
      return raw;
    case PackageArea::kContainerImage:
      return container;
  }
  return {};
}

}  // namespace

std::unique_ptr<ScenarioPackage::Bytes> ScenarioPackage::CopyOfEmbedded(
    const std::vector<PackagePatch>& patches) {
  const package::FirmwarePackage embedded = package::FirmwarePackage::Embedded();
  auto bytes = std::make_unique<Bytes>();
  bytes->record = RecordOf(embedded);
  bytes->raw.assign(embedded.RawImage().begin(), embedded.RawImage().end());
  bytes->container.assign(embedded.ContainerImage().begin(), embedded.ContainerImage().end());
  for (const PackagePatch& patch : patches) {
    const std::span<std::uint8_t> area =
        AreaBytes(bytes->record, bytes->raw, bytes->container, patch.area);
    // The scenario's reader has checked that every patch fits its area.
    std::ranges::copy(patch.bytes, area.subspan(patch.offset, patch.bytes.size()).begin());
  }
  return bytes;
}

ScenarioPackage::ScenarioPackage(const std::vector<PackagePatch>& patches)
    : bytes_(CopyOfEmbedded(patches)),
      package_(
          package::RecordBytes(bytes_->record),
          package::RawImageBytes(bytes_->raw.data(), package::kRawImageSize),
          package::ContainerImageBytes(bytes_->container.data(), package::kContainerImageSize)) {}

}  // namespace sim
