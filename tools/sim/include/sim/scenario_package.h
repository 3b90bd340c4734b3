// The package a scenario runs with: a copy of the embedded package in the
// runner's own buffers, with the scenario's changes laid over it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "package/firmware_package.h"
#include "package/layout.h"

namespace sim {

struct PackagePatch;

class ScenarioPackage {
 public:
  explicit ScenarioPackage(const std::vector<PackagePatch>& patches);
  // The package of a scenario's "package" member, the embedded one as it is when
  // there is none; throws ScenarioError as a run of the scenario would.
  explicit ScenarioPackage(const nlohmann::json& scenario);
  ScenarioPackage(const ScenarioPackage&) = delete;
  ScenarioPackage& operator=(const ScenarioPackage&) = delete;

  package::FirmwarePackage& Package() { return package_; }
  const package::FirmwarePackage& Package() const { return package_; }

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
