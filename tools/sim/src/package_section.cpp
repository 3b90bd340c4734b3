// The scenario's "package" section: the version text, named fields of the record
// and of the container header, and raw patches of any area, all turned into patches.
#include <span>
#include <utility>

#include "package/byte_order.h"
#include "package/layout.h"
#include "scenario.h"

namespace sim {
namespace {

// The byte count of each area. ParsePatch uses it both as the highest offset allowed and as the
// room left for bytes after that offset. The trailing return is reached only for a value outside
// the enum's three members.
constexpr std::size_t AreaSize(PackageArea area) {
  switch (area) {
    case PackageArea::kRecord:
      return package::kRecordSize;
    case PackageArea::kRawImage:
      return package::kRawImageSize;
    case PackageArea::kContainerImage:
      return package::kContainerImageSize;
  }
  return 0;
}

// Text in a field of the given width, zero bytes after it.
std::vector<std::uint8_t> TextField(JsonReader& fields, const std::string& key, std::size_t width) {
  // Callers test first that the key is present, so the optional is dereferenced without a check.
  const std::string text = *fields.Text(key);
  if (text.size() > width) {
    JsonReader::Fail(fields.Path(key), "at most " + std::to_string(width) + " characters");
  }
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  // Example: width 8 and "v1.2" give the four characters and then four zero bytes. A text exactly
  // as long as the width gets no zero byte at all.
  bytes.resize(width, 0);
  return bytes;
}

// The record's numeric fields by their names; little-endian in the record.
struct RecordField {
  const char* name;
  std::size_t offset;
  std::size_t width;
};
constexpr RecordField kRecordFields[] = {
    {"FlashStart", package::kFlashStartOffset, 4}, {"FlashEnd", package::kFlashEndOffset, 4},
    {"BlockSize", package::kBlockSizeOffset, 4},   {"ClickCount", package::kClickCountOffset, 1},
    {"IdOverride", package::kIdOverrideOffset, 1}, {"FlashSize", package::kFlashSizeOffset, 4},
};

std::vector<PackagePatch> RecordFields(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  std::vector<PackagePatch> patches;
  for (const RecordField& field : kRecordFields) {
    // The bound is the largest value the field's width can hold: width 4 gives 0xFFFFFFFF and
    // width 1 gives 255. A field left out yields no patch, so the embedded value stays.
    const auto number = fields.Unsigned(field.name, (std::uint64_t{1} << (8 * field.width)) - 1);
    if (!number) continue;
    std::vector<std::uint8_t> bytes(field.width);
    // Least significant byte first: 0x12345678 is stored as 78 56 34 12.
    for (std::size_t i = 0; i < field.width; ++i) {
      bytes[i] = static_cast<std::uint8_t>(*number >> (8 * i));
    }
    patches.push_back({PackageArea::kRecord, field.offset, std::move(bytes)});
  }
  // Runs last, after every name the section knows has been asked for.
  fields.RejectUnknown();
  return patches;
}

constexpr Names<PackageArea, 3> kAreas{{{"record", PackageArea::kRecord},
                                                    {"raw", PackageArea::kRawImage},
                                                    {"container", PackageArea::kContainerImage}}};

PackagePatch ParsePatch(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  PackagePatch patch;
  const auto area = fields.Choice("area", kAreas);
  if (!area) JsonReader::Fail(fields.Path("area"), "missing");
  patch.area = *area;
  const std::size_t size = AreaSize(patch.area);
  // The offset may equal the area's size, which then leaves room for zero bytes. A missing offset
  // means 0.
  patch.offset = static_cast<std::size_t>(fields.Unsigned("offset", size).value_or(0));
  patch.bytes = fields.Bytes("bytes").value_or(std::vector<std::uint8_t>{});
  // Since offset is at most size, the subtraction cannot wrap. Example: offset size−2 with three
  // bytes gives 3 > 2, which fails.
  if (patch.bytes.size() > size - patch.offset) {
    JsonReader::Fail(fields.Path("bytes"), "reach past the end of the area");
  }
  fields.RejectUnknown();
  return patch;
}

}  // namespace

// The patches come out in a fixed order: version text, record fields, container magic, id pairs,
// payload length, then the raw "patches" list. They are laid over in that order, so a raw patch
// wins over a named field on the same bytes.
std::vector<PackagePatch> ParsePackage(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  std::vector<PackagePatch> patches;
  if (fields.Member("version_text") != nullptr) {
    patches.push_back({PackageArea::kRecord, package::kVersionTextOffset,
                       TextField(fields, "version_text", package::kVersionTextSize)});
  }
  if (const Json* record = fields.Member("record")) {
    for (PackagePatch& patch : RecordFields(*record, fields.Path("record"))) {
      patches.push_back(std::move(patch));
    }
  }
  if (fields.Member("container_magic") != nullptr) {
    patches.push_back({PackageArea::kContainerImage, package::kContainerMagicOffset,
                       TextField(fields, "container_magic", package::ContainerMagic.size())});
  }
  if (const auto pairs = fields.Bytes("container_id_pairs")) {
    // Unlike the text fields, the id pairs are not padded: the count must match exactly.
    if (pairs->size() != package::kIdPairsSize) {
      JsonReader::Fail(fields.Path("container_id_pairs"), "expected six bytes");
    }
    patches.push_back({PackageArea::kContainerImage, package::kContainerIdPairsOffset, *pairs});
  }
  // Big-endian in the container header, unlike the record's little-endian fields. Example: 65536
  // is stored as 00 01 00 00.
  if (const auto length = fields.Unsigned("container_payload_length", 0xFFFFFFFF)) {
    std::vector<std::uint8_t> bytes(4);
    package::StoreBigEndian32(static_cast<std::uint32_t>(*length),
                              std::span<std::uint8_t, 4>(bytes.data(), 4));
    patches.push_back(
        {PackageArea::kContainerImage, package::kContainerPayloadLengthOffset, std::move(bytes)});
  }
  for (PackagePatch& patch : fields.Each("patches", ParsePatch)) {
    patches.push_back(std::move(patch));
  }
  fields.RejectUnknown();
  return patches;
}

}  // namespace sim
