/*
 * These tests check the SHA-256 used for the transcript's data fingerprints. Each input goes
 * through the one-call hex form and through every block engine this processor offers, and the
 * results are compared with fixed digests. A last test runs non-repeating data through each engine
 * and requires the same digest as the portable engine.
 */
#include "sim/sha256.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Only the characters become bytes; no terminator is added.
std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

// Each byte gives two lowercase digits, high nibble first; for example 0x3c becomes "3c".
std::string HexOf(const sim::Sha256Digest& digest) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::uint8_t byte : digest) {
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0xF];
  }
  return text;
}

// The engines this processor has; the portable one always.
std::vector<sim::Sha256Blocks> Engines() {
  std::vector<sim::Sha256Blocks> engines;
  // The portable engine is always available; the extensions engine is added only when
  // Sha256BlocksAvailable reports it.
  for (sim::Sha256Blocks engine : {sim::Sha256Blocks::kPortable, sim::Sha256Blocks::kShaExtensions}) {
    if (sim::Sha256BlocksAvailable(engine)) engines.push_back(engine);
  }
  return engines;
}

// The test vectors of FIPS 180-2 and NIST's example set, with inputs around the
// lengths where the padding needs a second block.
TEST(Sha256, MatchesTheStandardVectors) {
  const struct {
    std::string input;
    const char* digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {"abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmn"
       "opqrsmnopqrstnopqrstu",
       "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1"},
      {std::string(55, 'a'), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318"},
      {std::string(56, 'a'), "b35439a4ac6f0948b6d6f9e3c6af0f5f590ce20f1bde7090ef7970686ec6738a"},
      {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sim::Sha256Hex(BytesOf(c.input)), c.digest) << "length " << c.input.size();
    for (sim::Sha256Blocks engine : Engines()) {
      EXPECT_EQ(HexOf(sim::Sha256(BytesOf(c.input), engine)), c.digest)
          << "length " << c.input.size() << ", engine " << static_cast<int>(engine);
    }
  }
}

TEST(Sha256, MatchesTheMillionTimesAVector) {
  // One million 'a' bytes cover thousands of full blocks with one engine call.
  const std::vector<std::uint8_t> million(1'000'000, 'a');
  for (sim::Sha256Blocks engine : Engines()) {
    EXPECT_EQ(HexOf(sim::Sha256(million, engine)),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0")
        << "engine " << static_cast<int>(engine);
  }
}

// Both engines agree on every length around the block boundaries, over bytes that
// are not a repeated pattern.
TEST(Sha256, TheEnginesAgree) {
  std::vector<std::uint8_t> bytes(70'000);
  // Each byte is i*i + i/251 cut to 8 bits, so the data has no short repeating pattern.
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * i + i / 251);
  // The lengths sit on either side of one block (63, 64, 65) and of the padding limits (119, 120,
  // 128), and two lengths leave a partial tail after many blocks.
  for (std::size_t length : {0u, 1u, 63u, 64u, 65u, 119u, 120u, 128u, 4097u, 70'000u}) {
    const auto part = std::span(bytes).first(length);
    for (sim::Sha256Blocks engine : Engines()) {
      // The raw digests are compared directly, so no hex formatting is involved.
      EXPECT_EQ(sim::Sha256(part, engine), sim::Sha256(part, sim::Sha256Blocks::kPortable)) << length;
    }
  }
}

}  // namespace
