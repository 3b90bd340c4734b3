// Writes the sample firmware package (record.bin, raw.bin, container.bin) into
// the directory given as the only argument. The output is the same on every run.
#include <iostream>

#include "sample_package.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: " << argv[0] << " OUTPUT_DIRECTORY\n";
    return 2;
  }
  if (const auto error = firmware::WritePackageDirectory(argv[1], firmware::SamplePackage())) {
    std::cerr << *error << '\n';
    return 1;
  }
  return 0;
}
