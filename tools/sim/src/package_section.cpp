// The scenario's "package" section: named changes of the record and the container
// header, and raw patches of any area, all turned into patches.
#include <utility>

#include "package/byte_order.h"
#include "package/layout.h"
#include "scenario.h"

namespace sim {
namespace {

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
  const std::string text = *fields.Text(key);
  if (text.size() > width) {
    JsonReader::Fail(fields.Path(key), "at most " + std::to_string(width) + " characters");
  }
  std::vector<std::uint8_t> bytes(text.begin(), text.end());
  bytes.resize(width, 0);
  return bytes;
}

constexpr JsonReader::Names<PackageArea, 3> kAreas{{
    {"record", PackageArea::kRecord},
    {"raw", PackageArea::kRawImage},
    {"container", PackageArea::kContainerImage}}};

PackagePatch ParsePatch(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  PackagePatch patch;
  const auto area = fields.Choice("area", kAreas);
  if (!area) JsonReader::Fail(fields.Path("area"), "missing");
  patch.area = *area;
  const std::size_t size = AreaSize(patch.area);
  patch.offset = static_cast<std::size_t>(fields.Unsigned("offset", size).value_or(0));
  patch.bytes = fields.Bytes("bytes").value_or(std::vector<std::uint8_t>{});
  if (patch.bytes.size() > size - patch.offset) JsonReader::Fail(fields.Path("bytes"), "reach past the end of the area");
  fields.RejectUnknown();
  return patch;
}

}  // namespace

std::vector<PackagePatch> ParsePackage(const Json& value, const std::string& path) {
  JsonReader fields(value, path);
  std::vector<PackagePatch> patches;
  const auto add = [&patches](PackageArea area, std::size_t offset, std::vector<std::uint8_t> bytes) {
    patches.push_back({area, offset, std::move(bytes)});
  };
  if (fields.Member("version_text") != nullptr) {
    add(PackageArea::kRecord, package::kVersionTextOffset, TextField(fields, "version_text", package::kVersionTextSize));
  }
  if (const auto id_override = fields.Unsigned("id_override", 0xFF)) {
    add(PackageArea::kRecord, package::kIdOverrideOffset, {static_cast<std::uint8_t>(*id_override)});
  }
  if (fields.Member("container_magic") != nullptr) {
    add(PackageArea::kContainerImage, package::kContainerMagicOffset,
        TextField(fields, "container_magic", package::ContainerMagic.size()));
  }
  if (const auto pairs = fields.Bytes("container_id_pairs")) {
    if (pairs->size() != package::kIdPairsSize) JsonReader::Fail(fields.Path("container_id_pairs"), "expected six bytes");
    add(PackageArea::kContainerImage, package::kContainerIdPairsOffset, *pairs);
  }
  if (const auto length = fields.Unsigned("container_payload_length", 0xFFFFFFFF)) {
    std::vector<std::uint8_t> bytes(4);
    package::StoreBigEndian32(static_cast<std::uint32_t>(*length), std::span<std::uint8_t, 4>(bytes.data(), 4));
    add(PackageArea::kContainerImage, package::kContainerPayloadLengthOffset, std::move(bytes));
  }
  for (PackagePatch& patch : fields.Each("patches", ParsePatch)) patches.push_back(std::move(patch));
  fields.RejectUnknown();
  return patches;
}

}  // namespace sim
