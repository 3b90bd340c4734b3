// What the system reported, judged as the ASPI request's status.
#include <gtest/gtest.h>

#include "aspi/abi.h"
#include "aspi/pass_through/completion.h"
#include "manager_testing.h"

namespace aspi::pass_through {
namespace {

using JudgeCase = testing::JudgeCase<PassThroughResult>;

// Each case names a reported outcome and the status, adapter status and sense handling it must map
// to.
class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, MapsOntoStatusAndAdapterStatus) {
  const JudgeCase& c = GetParam();
  // Every case is judged against a 36-byte transfer.
  testing::ExpectVerdict(Judge(c.report, c.direction, 36), c);
}

constexpr auto kIn = DataDirection::kIn;
constexpr auto kOut = DataDirection::kOut;
constexpr auto kNone = DataDirection::kNone;
// Only device_gone separates this error from kRefused; the cases below show it turns the result
// into SS_NO_DEVICE instead of SS_ERR.
constexpr OsError kGone{.code = 19, .device_gone = true};
constexpr OsError kRefused{.code = 13};

// Rules shown: a short data-in is still success, while any data-out residual fails with
// HASTAT_DO_DU; sense is taken only with a check condition and sense delivered; busy and condition
// met fail; delivery failures never take sense.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JudgeTest,
    ::testing::Values(
        JudgeCase{"good", {}, kIn, SS_COMP, HASTAT_OK, false},
        JudgeCase{"good, data-in short", {.residual = 6}, kIn, SS_COMP, HASTAT_OK, false},
        JudgeCase{"good, data-out not taken whole", {.residual = 6}, kOut, SS_ERR, HASTAT_DO_DU, false},
        JudgeCase{"good, data-out with a residual beyond the transfer", {.residual = 99}, kOut, SS_ERR,
                  HASTAT_DO_DU, false},
        JudgeCase{"check condition with sense", {.scsi_status = 0x02, .sense_length = 18}, kNone, SS_ERR,
                  HASTAT_OK, true},
        JudgeCase{"check condition without sense", {.scsi_status = 0x02}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"busy", {.scsi_status = 0x08}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"condition met is no plain success", {.scsi_status = 0x04}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"timed out", {.delivery = Delivery::kTimedOut}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        JudgeCase{"target not reachable", {.delivery = Delivery::kUnreachable}, kIn, SS_NO_DEVICE,
                  HASTAT_SEL_TO, false},
        JudgeCase{"adapter error with sense never takes the sense",
                  {.delivery = Delivery::kFailed, .scsi_status = 0x02, .sense_length = 18}, kIn, SS_ERR,
                  HASTAT_OK, false},
        JudgeCase{"not sent: refused by the system", {.os_error = kRefused}, kIn, SS_ERR, HASTAT_OK, false},
        JudgeCase{"not sent: device gone", {.os_error = kGone}, kIn, SS_NO_DEVICE, HASTAT_OK, false}));

// The residual is clamped into [0, 36]: 6 gives 30, 99 gives 0 rather than wrapping, and -4 gives
// 36 rather than 40.
TEST(TransferredLength, KeepsTheResidualWithinTheTransfer) {
  EXPECT_EQ(TransferredLength({.residual = 0}, 36), 36u);
  EXPECT_EQ(TransferredLength({.residual = 6}, 36), 30u);
  EXPECT_EQ(TransferredLength({.residual = 36}, 36), 0u);
  EXPECT_EQ(TransferredLength({.residual = 99}, 36), 0u);
  EXPECT_EQ(TransferredLength({.residual = -4}, 36), 36u);
}

}  // namespace
}  // namespace aspi::pass_through
