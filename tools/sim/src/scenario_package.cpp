/*
 * Builds the package a run uses. The embedded package's record, raw image and container image are
 * copied into heap buffers owned by the ScenarioPackage, each patch is laid over its area in the
 * given order, and a FirmwarePackage is built from those buffers. bytes_ is declared before
 * package_, so it is filled before package_ is built from its data pointers. The class cannot be
 * copied, and a later patch on the same bytes overwrites an earlier one.
 */
#include "sim/scenario_package.h"

#include <algorithm>
#include <span>

#include "scenario.h"

namespace sim {
namespace {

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
  std::ranges::copy(embedded.Record(), bytes->record.begin());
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

// Only the "package" member is read, at the path "scenario.package". Without it the package is an
// unpatched copy.
ScenarioPackage::ScenarioPackage(const nlohmann::json& scenario)
    : ScenarioPackage(scenario.contains("package")
                          ? ParsePackage(scenario["package"], "scenario.package")
                          : std::vector<PackagePatch>{}) {}

}  // namespace sim
