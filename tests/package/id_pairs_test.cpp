/*
 * Checks the id pair predicates: PairPresent over hand-picked byte pairs, and AllPairsPresent,
 * which must fail as soon as any one of the three pairs is zeroed.
 */
#include "package/id_pairs.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(PairPresent, IsTheOrOfTheTwoBytes) {
  struct Case {
    std::uint8_t id_byte;
    std::uint8_t complement;
    bool present;
  };
  // In these cases a pair counts as present exactly when the OR of its bytes is 0xFF. For example,
  // 0x5A | 0xA4 is 0xFE, so that pair is absent.
  for (const Case& c : {Case{0x5A, 0xA5, true}, Case{0x00, 0xFF, true}, Case{0xFF, 0xFF, true},
                        Case{0xF0, 0x0F, true}, Case{0xFF, 0x00, true}, Case{0x12, 0x34, false},
                        Case{0x00, 0x00, false}, Case{0x5A, 0xA4, false}, Case{0x7F, 0x7F, false}}) {
    EXPECT_EQ(package::PairPresent(c.id_byte, c.complement), c.present)
        << std::hex << int{c.id_byte} << ' ' << int{c.complement};
  }
}

TEST(AllPairsPresent, NeedsEachOfTheThreePairs) {
  const package::IdPairs good = {0x5A, 0xA5, 0x45, 0xBA, 0x42, 0xBD};
  EXPECT_TRUE(package::AllPairsPresent(good));
  for (std::size_t pair = 0; pair < 3; ++pair) {
    package::IdPairs broken = good;
    broken[2 * pair] = 0x00;
    broken[2 * pair + 1] = 0x00;
    EXPECT_FALSE(package::AllPairsPresent(broken)) << "pair " << pair;
  }
}

}  // namespace
