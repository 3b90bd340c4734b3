// Sense data as the program reads it: fixed format, key in byte 2, ASC 12, ASCQ 13.
#include <gtest/gtest.h>

#include <ostream>

#include <array>
#include <vector>

#include "aspi/pass_through/sense.h"

namespace aspi::pass_through {
namespace {

using Bytes = std::vector<std::uint8_t>;

// One conversion: sense as the drive sent it, the size of the program's sense area, and that
// area's bytes afterwards.
struct SenseCase {
  const char* what;
  Bytes from_drive;
  std::size_t room;
  Bytes expected;  // the whole room afterwards; it starts filled with EEh
};
void PrintTo(const SenseCase& c, std::ostream* os) { *os << c.what; }


class SenseConversion : public ::testing::TestWithParam<SenseCase> {};

TEST_P(SenseConversion, WritesTheFixedFormatFields) {
  const SenseCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // Pre-filled with EEh so bytes the conversion leaves alone stay visible, as in the last case.
  std::vector<std::uint8_t> room(c.room, 0xee);
  const std::size_t written = ToFixedSense(c.from_drive, room);
  EXPECT_EQ(room, c.expected);
  // The returned count may not exceed the room; its exact value is not checked.
  EXPECT_LE(written, c.room);
}

// Eighteen-byte fixed-form blocks; the second is also what the descriptor-form current-error case
// must become.
const Bytes kFixedIllegalRequest = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x20, 0x00, 0, 0, 0, 0};
const Bytes kFixedUnitAttention = {0x70, 0, 0x06, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x29, 0x00, 0, 0, 0, 0};

// Descriptor-form input is rebuilt in fixed form. Its bytes 1, 2 and 3 (06, 29, 00 in the
// current-error case) land at 2, 12 and 13, a first byte of 72h becomes 70h and 73h becomes 71h,
// and byte 7 becomes 0Ah. Input shorter than the room still fills it, with zeros past what came,
// while empty input writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Formats, SenseConversion,
    ::testing::Values(
        SenseCase{"fixed format is copied as it came", kFixedIllegalRequest, 18, kFixedIllegalRequest},
        SenseCase{"fixed format with flag bits and the valid bit",
                  {0xf0, 0, 0xe3, 1, 2, 3, 4, 0x0a, 0, 0, 0, 0, 0x11, 0x05, 0, 0, 0, 0}, 18,
                  {0xf0, 0, 0xe3, 1, 2, 3, 4, 0x0a, 0, 0, 0, 0, 0x11, 0x05, 0, 0, 0, 0}},
        SenseCase{"descriptor format, current error",
                  {0x72, 0x06, 0x29, 0x00, 0, 0, 0, 0x0c, 0x00, 0x0a, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, 0x12}, 18,
                  kFixedUnitAttention},
        SenseCase{"descriptor format, deferred error",
                  {0x73, 0x03, 0x0c, 0x02, 0, 0, 0, 0}, 18,
                  {0x71, 0, 0x03, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x0c, 0x02, 0, 0, 0, 0}},
        SenseCase{"descriptor format cut short after the key",
                  {0x72, 0x02}, 18,
                  {0x70, 0, 0x02, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        SenseCase{"fixed format cut short before the ASC leaves no earlier byte behind",
                  {0x70, 0, 0x02, 0, 0, 0, 0, 0x00}, 18,
                  {0x70, 0, 0x02, 0, 0, 0, 0, 0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        SenseCase{"a smaller room takes the first bytes only", kFixedIllegalRequest, 3, {0x70, 0, 0x05}},
        SenseCase{"longer fixed sense is cut at the room",
                  {0x70, 0, 0x05, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0x24, 0x00, 0, 0, 0, 0, 0xaa, 0xbb}, 18,
                  {0x70, 0, 0x05, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0x24, 0x00, 0, 0, 0, 0}},
        SenseCase{"no sense data writes nothing", {}, 18, Bytes(18, 0xee)}));

}  // namespace
}  // namespace aspi::pass_through
