// The order in which the manager fills a request: data and sense first, the
// status last, so that a requester that sees the status finds everything else in
// place. The emulator shows each request right after its status was published.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <future>
#include <ostream>
#include <string>
#include <vector>

#include "emu/config.h"
#include "emu/emulator.h"
#include "request.h"

namespace emu_test {
namespace {

using std::chrono_literals::operator""ms;
using Kind = emu::CommandKind;

// What a request held at one moment.
struct Seen {
  std::uint8_t status = 0;
  std::vector<std::uint8_t> data;
  std::array<std::uint8_t, aspi::kSenseAreaLength> sense{};
  std::uint8_t ha_stat = 0;
  std::uint8_t targ_stat = 0;

  friend bool operator==(const Seen&, const Seen&) = default;
};

Seen Look(const aspi::ExecScsiCmd& request) {
  Seen seen;
  seen.status = request.SRB_Status;
  const auto* data = static_cast<const std::uint8_t*>(request.SRB_BufPointer);
  seen.data.assign(data, data + 36);
  std::copy(std::begin(request.SenseArea), std::end(request.SenseArea), seen.sense.begin());
  seen.ha_stat = request.SRB_HaStat;
  seen.targ_stat = request.SRB_TargStat;
  return seen;
}

struct Case {
  const char* name;
  std::uint8_t target;
  Cdb cdb;
  std::uint8_t flags;
  std::vector<emu::Fault> faults;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class CompletionOrderTest : public ::testing::TestWithParam<Case> {};

// Whether the manager completes at once or from its thread, with data, with
// sense or with an adapter error: at the moment the status turns non-zero, the
// request already holds all it will ever hold.
TEST_P(CompletionOrderTest, TheStatusIsPublishedLast) {
  emu::Config config = emu::Config::Default();
  config.adapters[0].devices[0].faults = GetParam().faults;
  emu::Emulator emulator(config);
  std::promise<Seen> at_publication;
  emulator.ObserveStatusPublished(
      [&at_publication](const aspi::ExecScsiCmd& request) { at_publication.set_value(Look(request)); });

  Request request(0, GetParam().target, GetParam().cdb, GetParam().flags, 36);
  std::fill(std::begin(request.srb.SenseArea), std::end(request.srb.SenseArea), kUntouched);
  emulator.SendCommand(&request.srb);
  ASSERT_NE(WaitForStatus(request), aspi::SS_PENDING);
  const Seen seen = at_publication.get_future().get();

  const Seen complete = Look(request.srb);
  EXPECT_NE(complete.status, aspi::SS_PENDING);
  EXPECT_TRUE(complete.data[0] != kUntouched || complete.sense[0] != kUntouched ||
              complete.ha_stat != 0)
      << "the request carries something besides its status";
  EXPECT_EQ(seen, complete);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Requests, CompletionOrderTest, ::testing::Values(
    Case{"DataAtOnce", 0, InquiryCdb(), aspi::SRB_DIR_IN, {}},
    Case{"DataFromTheThread", 0, InquiryCdb(), aspi::SRB_DIR_IN,
         {emu::Fault::Nth(Kind::kInquiry, 1).CompleteAfter(5ms)}},
    Case{"SenseAtOnce", 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, {}},
    Case{"SenseFromTheThread", 0, TestUnitReadyCdb(), aspi::SRB_DIR_NONE,
         {emu::Fault::Nth(Kind::kTestUnitReady, 1).FailWith({0xF6, 0x29, 0x00}).CompleteAfter(5ms)}},
    Case{"NoDevice", 5, TestUnitReadyCdb(), aspi::SRB_DIR_NONE, {}}),
    [](const ::testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });
// clang-format on

}  // namespace
}  // namespace emu_test
