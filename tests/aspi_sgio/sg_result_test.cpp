// What SG_IO reported, judged as the ASPI request's status, and how the manager
// explains a drive it cannot use.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cerrno>
#include "aspi/abi.h"
#include "aspi/pass_through/completion.h"
#include "aspi/sgio/sg_device.h"
#include "manager_testing.h"

namespace aspi::sgio {
namespace {

using pass_through::Completion;
using pass_through::DataDirection;
using ::testing::HasSubstr;

using SgIoCase = pass_through::testing::JudgeCase<SgIoReport>;

class SgIoJudgeTest : public ::testing::TestWithParam<SgIoCase> {};

TEST_P(SgIoJudgeTest, MapsOntoStatusAndAdapterStatus) {
  const SgIoCase& c = GetParam();
  // Every case is judged against a request of 36 bytes, so a residual of 6 means 30 bytes moved.
  pass_through::testing::ExpectVerdict(pass_through::Judge(FromSgIo(c.report), c.direction, 36), c);
}

constexpr auto kIn = DataDirection::kIn;
constexpr auto kOut = DataDirection::kOut;
constexpr auto kNone = DataDirection::kNone;

// A residual is harmless for data-in but gives HASTAT_DO_DU for data-out. The last field says
// whether the sense is taken: only a check condition with sense written and no host error takes
// it. With a host status set, the 18 sense bytes are ignored and the adapter status stays
// HASTAT_OK. Driver suggestion bits alone still complete the request.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, SgIoJudgeTest,
    ::testing::Values(
        SgIoCase{"good", {}, kIn, SS_COMP, HASTAT_OK, false},
        SgIoCase{"good, data-in short", {.residual = 6}, kIn, SS_COMP, HASTAT_OK, false},
        SgIoCase{"good, data-out not taken whole", {.residual = 6}, kOut, SS_ERR, HASTAT_DO_DU, false},
        SgIoCase{"check condition with sense", {.status = 0x02, .driver_status = 0x08, .sense_length = 18},
                 kNone, SS_ERR, HASTAT_OK, true},
        SgIoCase{"check condition without sense", {.status = 0x02}, kNone, SS_ERR, HASTAT_OK, false},
        SgIoCase{"busy", {.status = 0x08}, kNone, SS_ERR, HASTAT_OK, false},
        SgIoCase{"timed out in the adapter", {.host_status = 0x03}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        SgIoCase{"timed out in the driver", {.driver_status = 0x06}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        SgIoCase{"target not reachable", {.host_status = 0x01}, kIn, SS_NO_DEVICE, HASTAT_SEL_TO, false},
        SgIoCase{"bad target", {.host_status = 0x04}, kIn, SS_NO_DEVICE, HASTAT_SEL_TO, false},
        SgIoCase{"transport error with sense never takes the sense",
                 {.status = 0x02, .host_status = 0x07, .sense_length = 18}, kIn, SS_ERR, HASTAT_OK, false},
        SgIoCase{"driver error", {.driver_status = 0x04}, kIn, SS_ERR, HASTAT_OK, false},
        SgIoCase{"driver suggestion bits only", {.driver_status = 0x10}, kIn, SS_COMP, HASTAT_OK, false}));

TEST(SgIoErrors, OnlyAVanishedNodeMeansNoDevice) {
  struct Case {
    int error;
    std::uint8_t status;
  };
  // Only the errors of a node that has vanished, ENODEV, ENXIO and ENOENT, give SS_NO_DEVICE.
  // Access, busy and interrupt errors are plain SS_ERR, and none of them sets an adapter status.
  for (const Case c : {Case{EACCES, SS_ERR}, Case{EBUSY, SS_ERR}, Case{EINTR, SS_ERR}, Case{ENODEV, SS_NO_DEVICE},
                       Case{ENXIO, SS_NO_DEVICE}, Case{ENOENT, SS_NO_DEVICE}}) {
    const pass_through::PassThroughResult result{.os_error = FromErrno(c.error)};
    const Completion completion = pass_through::Judge(result, kIn, 36);
    EXPECT_EQ(completion.status, c.status) << c.error;
    EXPECT_EQ(completion.ha_stat, HASTAT_OK) << c.error;
  }
}

TEST(SgIoErrors, ExplainWhatTheUserCanDo) {
  // Explain returns a phrase without the drive's name, so most checks match a substring. ENODEV is
  // matched whole, and any other error, EIO here, falls back to "cannot be used: " followed by
  // more text.
  const SgDeviceOpener opener;
  EXPECT_THAT(opener.Explain(FromErrno(EACCES)),
              HasSubstr("cannot be opened for reading and writing; run as root or join the drive's group"));
  EXPECT_THAT(opener.Explain(FromErrno(EBUSY)), HasSubstr("is in use by another program"));
  EXPECT_EQ(opener.Explain(FromErrno(ENODEV)), "has gone away");
  EXPECT_THAT(opener.Explain(FromErrno(EIO)), HasSubstr("cannot be used: "));
}

}  // namespace
}  // namespace aspi::sgio
