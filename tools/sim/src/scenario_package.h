// The package a scenario runs with: a copy of the embedded package in the
// runner's own buffers, with the scenario's changes laid over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "package/firmware_package.h"
#include "package/layout.h"
#include "scenario.h"

namespace sim {

class ScenarioPackage {
 public:
  explicit ScenarioPackage(const std::vector<PackagePatch>& patches);
  ScenarioPackage(const ScenarioPackage&) = delete;
  ScenarioPackage& operator=(const ScenarioPackage&) = delete;

  package::FirmwarePackage& Package() { return package_; }

 private:
  struct Bytes {
    std::array<std::uint8_t, package::kRecordSize> record{};
    std::vector<std::uint8_t> raw;
    std::vector<std::uint8_t> container;
  };
  static std::unique_ptr<Bytes> CopyOfEmbedded(const std::vector<PackagePatch>& patches);

  std::unique_ptr<Bytes> bytes_;
  package::FirmwarePackage package_;
};

}  // namespace sim
