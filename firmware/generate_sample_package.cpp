// Writes the sample firmware package (record.bin, raw.bin, container.bin) into
// the directory given as the only argument. The output is the same on every run.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "sample_package.h"

namespace {

bool WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  out.close();
  if (out.fail()) {
    std::cerr << "cannot write " << path.string() << '\n';
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_DIRECTORY\n";
    return 2;
  }
  const std::filesystem::path directory(argv[1]);
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) {
    std::cerr << "cannot create " << directory.string() << ": " << error.message() << '\n';
    return 1;
  }
  const bool written = WriteFile(directory / "record.bin", firmware::SampleRecord()) &&
                       WriteFile(directory / "raw.bin", firmware::SampleRawImage()) &&
                       WriteFile(directory / "container.bin", firmware::SampleContainerImage());
  return written ? 0 : 1;
}
