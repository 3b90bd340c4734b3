// Per-command timeouts: minutes for flash programming, always below ten minutes.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <ostream>
#include <vector>

#include "aspi/pass_through/command_timeout.h"

namespace aspi::pass_through {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

// One command's bytes and the timeout it must get.
struct TimeoutCase {
  std::vector<std::uint8_t> cdb;
  seconds expected;
};

// The command bytes in test listings.
void PrintTo(const TimeoutCase& c, std::ostream* os) {
  *os << std::hex;
  // int{byte} prints the number rather than a character, so a failing case reads as hex bytes such
  // as "f3 f 80".
  for (const std::uint8_t byte : c.cdb) *os << int{byte} << ' ';
}

class CommandTimeoutTest : public ::testing::TestWithParam<TimeoutCase> {};

TEST_P(CommandTimeoutTest, FollowsTheCommandKind) {
  EXPECT_EQ(CommandTimeout(GetParam().cdb), GetParam().expected);
  // The ten-minute bound keeps every timeout well below the program's fifteen minutes.
  EXPECT_LT(CommandTimeout(GetParam().cdb), minutes(10)) << "the program gives up after 15 minutes";
}

// The WriteFlashBlock case carries arbitrary address bytes, showing the timeout depends on the
// command alone; the last case, a single 0xf3 byte, gets the one-minute default.
INSTANTIATE_TEST_SUITE_P(
    Commands, CommandTimeoutTest,
    ::testing::Values(
        TimeoutCase{{0xf3, 0x0f, 0x80, 0x00, 0, 0, 0, 0, 0, 0x20, 0, 0}, minutes(8)},        // ProgramFlash
        TimeoutCase{{0xf3, 0x0f, 0x83, 0, 0, 0, 0, 0, 0, 0, 0, 0}, minutes(8)},              // EndFlash
        TimeoutCase{{0xf3, 0x0f, 0x82, 0, 0x12, 0x34, 0x56, 0x78, 0xf8, 0, 0, 0}, minutes(3)},  // WriteFlashBlock
        TimeoutCase{{0xf3, 0x0f, 0x01, 0, 0, 0, 0x07, 0, 0x80, 0, 0, 0}, minutes(3)},        // WriteVendorBlock
        TimeoutCase{{0x1b, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, minutes(2)},                    // StartStopUnit
        TimeoutCase{{0xf3, 0x0f, 0x02, 0, 0, 0, 0x07, 0, 0x80, 0, 0, 0}, minutes(1)},        // ReadVendorBlock
        TimeoutCase{{0xf3, 0x0e, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0}, minutes(1)},              // ReadModelInfo
        TimeoutCase{{0x12, 0, 0, 0, 0x24, 0, 0, 0, 0, 0, 0, 0}, minutes(1)},                 // Inquiry
        TimeoutCase{{0x00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, minutes(1)},                    // TestUnitReady
        TimeoutCase{{0xf3}, minutes(1)}));

}  // namespace
}  // namespace aspi::pass_through
