// A deterministic pseudo-random byte stream for the parts of the sample images
// that carry no meaning, so that a chunk taken from a wrong offset differs from
// the right one. No two consecutive bytes are equal.
#pragma once

#include <cstdint>
#include <span>

namespace firmware {

class FillerPattern {
 public:
  explicit FillerPattern(std::uint32_t seed) : state_(seed == 0 ? 1 : seed) {}

  void Fill(std::span<std::uint8_t> bytes) {
    for (std::uint8_t& byte : bytes) byte = Next();
  }

 private:
  std::uint8_t Next() {
    std::uint8_t byte = Draw();
    while (byte == previous_) byte = Draw();
    previous_ = byte;
    return byte;
  }

  // xorshift32: the high byte of each step.
  std::uint8_t Draw() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<std::uint8_t>(state_ >> 24);
  }

  std::uint32_t state_;
  std::uint8_t previous_ = 0;
};

}  // namespace firmware
