/*
 * Writes a PackageFiles value as record.bin, raw.bin and container.bin, creating the directory
 * first, and returns the first failure's text, or nothing when all three were written.
 */
#include "package_files.h"

#include <fstream>

namespace firmware {
namespace {

std::optional<std::string> WriteFile(const std::filesystem::path& path,
                                     const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checking after close catches a failed open, a short write and a failed final flush alike; an
  // existing file is truncated first.
  if (out.fail()) return "cannot write " + path.string();
  return std::nullopt;
}

}  // namespace

std::optional<std::string> WritePackageDirectory(const std::filesystem::path& directory,
                                                 const PackageFiles& files) {
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return "cannot create " + directory.string() + ": " + error.message();
  // Stops at the first failing file, so the files after it are not written.
  if (auto failed = WriteFile(directory / "record.bin", files.record)) return failed;
  if (auto failed = WriteFile(directory / "raw.bin", files.raw)) return failed;
  return WriteFile(directory / "container.bin", files.container);
}

}  // namespace firmware
