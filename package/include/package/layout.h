// Byte layout of the firmware package: the parameter record, the raw flash image
// and the container area with its header. Shared by the program, the sample
// package generator and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace package {

inline constexpr std::size_t kRecordSize = 28;
inline constexpr std::size_t kRawImageSize = 2'097'152;
inline constexpr std::size_t kContainerImageSize = 1'048'576;

// PackageRecord: numbers are little-endian.
inline constexpr std::size_t kVersionTextOffset = 0;
inline constexpr std::size_t kVersionTextSize = 8;
inline constexpr std::size_t kFlashStartOffset = 8;
inline constexpr std::size_t kFlashEndOffset = 12;
inline constexpr std::size_t kBlockSizeOffset = 16;
inline constexpr std::size_t kClickCountOffset = 20;
inline constexpr std::size_t kIdOverrideOffset = 21;
inline constexpr std::size_t kFlashSizeOffset = 24;

// Container header at the start of ContainerImage: numbers are big-endian.
inline constexpr std::size_t kContainerHeaderSize = 32;
inline constexpr std::size_t kContainerMagicOffset = 0;
inline constexpr std::size_t kContainerIdPairsOffset = 14;
inline constexpr std::size_t kContainerPayloadLengthOffset = 26;

// The container stream sends an odd-length container with one byte more, the
// first byte behind it; all it sends must lie inside ContainerImage.
constexpr std::uint64_t ContainerBytesSent(std::uint64_t container_length) {
  return container_length + (container_length & 1u);
}

inline constexpr std::array<std::uint8_t, 14> ContainerMagic = {
    'Z', 'E', 'B', ' ', 'F', '/', 'W', ' ', 'F', 'i', 'l', 'e', ' ', ' '};

// PackageId pairs: three ID bytes, each followed by its one's complement.
inline constexpr std::size_t kIdPairsSize = 6;
using IdPairs = std::array<std::uint8_t, kIdPairsSize>;
// In RawImage the pairs lie at RawIdBase + 1018 .. RawIdBase + 1023; RawIdBase
// comes from the drive.
inline constexpr std::size_t kRawIdPairsOffset = 1018;

// PackageMode: which image is written.
inline constexpr std::uint8_t kModeRawImage = 1;
inline constexpr std::uint8_t kModeContainerImage = 2;
inline constexpr std::uint8_t kPackageModeAsBuilt = kModeRawImage;

}  // namespace package
