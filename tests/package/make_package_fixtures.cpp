// Writes package directories for the tests of the build-time package check:
// the sample package with one rule kept at its edge or broken, one directory
// per case, below the directory given as the only argument.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iostream>
#include <span>
#include <string_view>

#include "package/byte_order.h"
#include "package/layout.h"
#include "package_files.h"
#include "sample_package.h"

namespace {

using firmware::PackageFiles;

void SetVersion(PackageFiles& files, std::string_view field) {
  std::ranges::copy(field, files.record.begin() + package::kVersionTextOffset);
}

void SetPayloadLength(PackageFiles& files, std::uint32_t length) {
  package::StoreBigEndian32(
      length, std::span(files.container).subspan<package::kContainerPayloadLengthOffset, 4>());
}

// The fourteenth byte of the magic, a blank in a recognised container.
void BreakMagic(PackageFiles& files, std::uint8_t last_byte) { files.container[13] = last_byte; }

struct Case {
  std::string_view name;
  std::function<void(PackageFiles&)> change;
};

const Case kCases[] = {
    {"accepted_sample", [](PackageFiles&) {}},
    {"accepted_b29_without_magic",
     [](PackageFiles& f) { SetVersion(f, "B329"); BreakMagic(f, '!'); }},
    {"accepted_e361_without_magic",
     [](PackageFiles& f) { SetVersion(f, "E361"); BreakMagic(f, '!'); }},
    // 1,048,543 + 32 is odd; made even it fills the area exactly.
    {"accepted_container_filling_area", [](PackageFiles& f) { SetPayloadLength(f, 1'048'543); }},
    {"accepted_id_override", [](PackageFiles& f) { f.record[package::kIdOverrideOffset] = 1; }},
    {"refused_record_short", [](PackageFiles& f) { f.record.pop_back(); }},
    {"refused_raw_long", [](PackageFiles& f) { f.raw.push_back(0); }},
    {"refused_container_too_long", [](PackageFiles& f) { SetPayloadLength(f, 1'048'545); }},
    {"refused_container_length_huge", [](PackageFiles& f) { SetPayloadLength(f, 0xFFFF'FFF0); }},
    {"refused_version_unterminated", [](PackageFiles& f) { SetVersion(f, "B361B361"); }},
    {"refused_working_field_set",
     [](PackageFiles& f) { f.record[package::kBlockSizeOffset + 1] = 0x80; }},
    {"refused_b_without_magic", [](PackageFiles& f) { BreakMagic(f, '!'); }},
    {"refused_lowercase_d_magic_one_blank",
     [](PackageFiles& f) { SetVersion(f, "d361"); BreakMagic(f, 0); }},
    // Bytes 2 and 3 zero still make a number: 240.
    {"refused_short_b_version_without_magic",
     [](PackageFiles& f) { SetVersion(f, std::string_view("B\0\0\0", 4)); BreakMagic(f, '!'); }},
    // The sample container ends at byte 881,486.
    {"refused_byte_behind_container", [](PackageFiles& f) { f.container[881'486] = 0x01; }},
    {"refused_last_byte_of_area", [](PackageFiles& f) { f.container.back() = 0x80; }},
    // One payload byte less leaves the last one of the sample as the pad byte.
    {"refused_pad_byte_of_odd_container", [](PackageFiles& f) { SetPayloadLength(f, 881'453); }},
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path root(argv[1]);
  const PackageFiles sample = firmware::SamplePackage();
  for (const Case& c : kCases) {
    PackageFiles files = sample;
    c.change(files);
    if (const auto error = firmware::WritePackageDirectory(root / c.name, files)) {
      std::cerr << *error << '\n';
      return 1;
    }
  }
  return 0;
}
