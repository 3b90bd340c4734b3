/*
 * Builds the sample package in memory: a zeroed record holding the version text, a raw image of
 * filler bytes with the ID pairs at kSampleRawIdBase plus the layout's offset, and a container
 * image whose header and payload start as filler and are then overlaid with the magic, the ID
 * pairs and the big-endian payload length. Nothing depends on the run, so each call gives the same
 * bytes.
 */
#include "sample_package.h"

#include <algorithm>
#include <span>

#include "filler_pattern.h"
#include "package/byte_order.h"
#include "package/layout.h"

namespace firmware {
namespace {

// Different seeds, so that bytes of one image never pass for the other's.
constexpr std::uint32_t kRawSeed = 0x5EB0'2361;
constexpr std::uint32_t kContainerSeed = 0xC0DE'0361;

std::vector<std::uint8_t> SampleRecord() {
  std::vector<std::uint8_t> record(package::kRecordSize, 0);
  // Every other byte of the record stays zero.
  std::ranges::copy(kSampleVersionText, record.begin() + package::kVersionTextOffset);
  return record;
}

std::vector<std::uint8_t> SampleRawImage() {
  std::vector<std::uint8_t> raw(package::kRawImageSize);
  FillerPattern(kRawSeed).Fill(raw);
  // The IDs are copied after the fill, so they replace six filler bytes at that position.
  std::ranges::copy(kSampleIdPairs, raw.begin() + kSampleRawIdBase + package::kRawIdPairsOffset);
  return raw;
}

// Header and payload from offset 0, zero bytes after the container.
std::vector<std::uint8_t> SampleContainerImage() {
  std::vector<std::uint8_t> image(package::kContainerImageSize, 0);
  const std::span container(image.data(), package::kContainerHeaderSize + kSamplePayloadLength);
  FillerPattern(kContainerSeed).Fill(container);
  // The magic, IDs and length are stored after the filler, so they overwrite filler bytes inside
  // the header rather than being overwritten by them.
  std::ranges::copy(package::ContainerMagic, image.begin() + package::kContainerMagicOffset);
  std::ranges::copy(kSampleIdPairs, image.begin() + package::kContainerIdPairsOffset);
  package::StoreBigEndian32(
      kSamplePayloadLength,
      std::span(image).subspan<package::kContainerPayloadLengthOffset, 4>());
  return image;
}

}  // namespace

PackageFiles SamplePackage() {
  return {SampleRecord(), SampleRawImage(), SampleContainerImage()};
}

}  // namespace firmware
