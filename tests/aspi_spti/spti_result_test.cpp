// What IOCTL_SCSI_PASS_THROUGH_DIRECT reported, judged as the ASPI request's status:
// the same statuses as the Linux manager's for the same happenings.
#include <gtest/gtest.h>

#include "aspi/abi.h"
#include "aspi/pass_through/completion.h"
#include "aspi/spti/ioctl.h"
#include "aspi/spti/spti_device.h"
#include "manager_testing.h"

namespace aspi::spti {
namespace {

using pass_through::DataDirection;

using SptiCase = pass_through::testing::JudgeCase<SptiReport>;

class SptiJudgeTest : public ::testing::TestWithParam<SptiCase> {};

TEST_P(SptiJudgeTest, MapsOntoStatusAndAdapterStatus) {
  const SptiCase& c = GetParam();
  // Unlike the Linux test, the requested length comes from each case's report.
  pass_through::testing::ExpectVerdict(pass_through::Judge(FromSpti(c.report), c.direction, c.report.requested),
                                       c);
}

constexpr auto kIn = DataDirection::kIn;
constexpr auto kOut = DataDirection::kOut;
constexpr auto kNone = DataDirection::kNone;

// A transferred length above the request is capped to it, so 99 of 36 counts as a whole data-out.
// Both timeout codes give HASTAT_TIMEOUT. An unreachable target gives SS_NO_DEVICE with a
// selection timeout, while a removed or absent device gives SS_NO_DEVICE with HASTAT_OK. An
// adapter error ignores the check condition's sense. Rights and length refusals are plain SS_ERR.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SptiJudgeTest,
    ::testing::Values(
        SptiCase{"good", {.requested = 36, .transferred = 36}, kIn, SS_COMP, HASTAT_OK, false},
        SptiCase{"good, data-in short", {.requested = 36, .transferred = 30}, kIn, SS_COMP, HASTAT_OK, false},
        SptiCase{"good, data-out not taken whole", {.requested = 36, .transferred = 30}, kOut, SS_ERR,
                 HASTAT_DO_DU, false},
        SptiCase{"a transfer length returned beyond the one sent counts as the one sent",
                 {.requested = 36, .transferred = 99}, kOut, SS_COMP, HASTAT_OK, false},
        SptiCase{"check condition with sense", {.scsi_status = 0x02, .sense_length = 18}, kNone, SS_ERR,
                 HASTAT_OK, true},
        SptiCase{"check condition without sense", {.scsi_status = 0x02}, kNone, SS_ERR, HASTAT_OK, false},
        SptiCase{"busy", {.scsi_status = 0x08}, kNone, SS_ERR, HASTAT_OK, false},
        SptiCase{"timed out", {.error = ERROR_SEM_TIMEOUT}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        SptiCase{"timed out, other code", {.error = ERROR_TIMEOUT}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        SptiCase{"target not reachable", {.error = ERROR_DEVICE_NOT_CONNECTED}, kIn, SS_NO_DEVICE,
                 HASTAT_SEL_TO, false},
        SptiCase{"adapter error never takes the sense",
                 {.error = ERROR_IO_DEVICE, .scsi_status = 0x02, .sense_length = 18}, kIn, SS_ERR, HASTAT_OK,
                 false},
        SptiCase{"refused: no rights", {.error = ERROR_ACCESS_DENIED}, kIn, SS_ERR, HASTAT_OK, false},
        SptiCase{"refused: transfer too long for the adapter", {.error = ERROR_INVALID_PARAMETER}, kIn, SS_ERR,
                 HASTAT_OK, false},
        SptiCase{"device removed", {.error = 433}, kIn, SS_NO_DEVICE, HASTAT_OK, false},
        SptiCase{"device gone", {.error = ERROR_DEV_NOT_EXIST}, kIn, SS_NO_DEVICE, HASTAT_OK, false}));

}  // namespace
}  // namespace aspi::spti
