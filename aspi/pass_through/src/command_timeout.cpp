#include "aspi/pass_through/command_timeout.h"

#include <algorithm>
#include <array>

namespace aspi::pass_through {
namespace {

using std::chrono::minutes;
using std::chrono::seconds;

struct TimeoutRule {
  std::array<std::uint8_t, 3> leading_bytes;
  std::size_t leading_length;
  seconds timeout;
};

// The drive programs its flash on ProgramFlash and EndFlash and may take minutes;
// chunk and vendor-block writes go to its memory first and get more than usual.
constexpr std::array kRules{
    TimeoutRule{{0xf3, 0x0f, 0x80}, 3, minutes(8)},  // ProgramFlash
    TimeoutRule{{0xf3, 0x0f, 0x83}, 3, minutes(8)},  // EndFlash
    TimeoutRule{{0xf3, 0x0f, 0x82}, 3, minutes(3)},  // WriteFlashBlock
    TimeoutRule{{0xf3, 0x0f, 0x01}, 3, minutes(3)},  // WriteVendorBlock
    TimeoutRule{{0x1b, 0x00, 0x00}, 1, minutes(2)},  // START STOP UNIT: spinning down a disc
};
constexpr seconds kOtherCommands = minutes(1);

static_assert(std::all_of(kRules.begin(), kRules.end(), [](const TimeoutRule& r) { return r.timeout < minutes(10); }));

}  // namespace

std::chrono::seconds CommandTimeout(std::span<const std::uint8_t> cdb) {
  for (const auto& rule : kRules) {
    if (cdb.size() >= rule.leading_length &&
        std::equal(cdb.begin(), cdb.begin() + static_cast<std::ptrdiff_t>(rule.leading_length),
                   rule.leading_bytes.begin())) {
      return rule.timeout;
    }
  }
  return kOtherCommands;
}

}  // namespace aspi::pass_through
