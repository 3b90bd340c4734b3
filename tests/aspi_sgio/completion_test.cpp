// What the kernel reported, judged as the ASPI request's status.
#include <gtest/gtest.h>

#include <ostream>

#include <cerrno>

#include "aspi/abi.h"
#include "aspi/sgio/completion.h"

namespace aspi::sgio {
namespace {

// One row: what the kernel reported, the command's direction, and the status, adapter status and
// sense flag Judge must give.
struct JudgeCase {
  const char* what;
  PassThroughResult result;
  DataDirection direction;
  std::uint8_t status;
  std::uint8_t ha_stat;
  bool takes_sense;
};

// Lets gtest print a row by its label rather than its bytes when a case fails.
void PrintTo(const JudgeCase& c, std::ostream* os) { *os << c.what; }

class JudgeTest : public ::testing::TestWithParam<JudgeCase> {};

TEST_P(JudgeTest, MapsOntoStatusAndAdapterStatus) {
  const JudgeCase& c = GetParam();
  SCOPED_TRACE(c.what);
  // Every row is judged against a 36-byte transfer.
  const Completion completion = Judge(c.result, c.direction, 36);
  EXPECT_EQ(completion.status, c.status);
  EXPECT_EQ(completion.ha_stat, c.ha_stat);
  EXPECT_EQ(completion.takes_sense, c.takes_sense);
}

// Short names for the direction column of the table.
constexpr auto kIn = DataDirection::kIn;
constexpr auto kOut = DataDirection::kOut;
constexpr auto kNone = DataDirection::kNone;

// A residual counts against data-out only: 6 bytes left of 36 on a read still completes, but on a
// write it is an error with HASTAT_DO_DU. Sense is taken only for a check condition that has sense
// bytes and no transport error. Driver status 10h on its own still completes.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, JudgeTest,
    ::testing::Values(
        JudgeCase{"good", {}, kIn, SS_COMP, HASTAT_OK, false},
        JudgeCase{"good, data-in short", {.residual = 6}, kIn, SS_COMP, HASTAT_OK, false},
        JudgeCase{"good, data-out not taken whole", {.residual = 6}, kOut, SS_ERR, HASTAT_DO_DU, false},
        JudgeCase{"check condition with sense", {.scsi_status = 0x02, .driver_status = 0x08, .sense_length = 18},
                  kNone, SS_ERR, HASTAT_OK, true},
        JudgeCase{"check condition without sense", {.scsi_status = 0x02}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"busy", {.scsi_status = 0x08}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"condition met is no plain success", {.scsi_status = 0x04}, kNone, SS_ERR, HASTAT_OK, false},
        JudgeCase{"timed out in the adapter", {.host_status = 0x03}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        JudgeCase{"timed out in the driver", {.driver_status = 0x06}, kIn, SS_ERR, HASTAT_TIMEOUT, false},
        JudgeCase{"target not reachable", {.host_status = 0x01}, kIn, SS_NO_DEVICE, HASTAT_SEL_TO, false},
        JudgeCase{"transport error with sense never takes the sense",
                  {.scsi_status = 0x02, .host_status = 0x07, .sense_length = 18}, kIn, SS_ERR, HASTAT_OK, false},
        JudgeCase{"driver error", {.driver_status = 0x04}, kIn, SS_ERR, HASTAT_OK, false},
        JudgeCase{"driver suggestion bits only", {.driver_status = 0x10}, kIn, SS_COMP, HASTAT_OK, false},
        JudgeCase{"no permission", {.os_error = EACCES}, kIn, SS_ERR, HASTAT_OK, false},
        JudgeCase{"device gone", {.os_error = ENODEV}, kIn, SS_NO_DEVICE, HASTAT_OK, false},
        JudgeCase{"interrupted", {.os_error = EINTR}, kIn, SS_ERR, HASTAT_OK, false}));

// The residual is clamped into the transfer: 36 less 6 gives 30, and a residual of 36 or more
// gives 0. A negative one counts as nothing left over, giving the full 36.
TEST(TransferredLength, KeepsTheResidualWithinTheTransfer) {
  EXPECT_EQ(TransferredLength({.residual = 0}, 36), 36u);
  EXPECT_EQ(TransferredLength({.residual = 6}, 36), 30u);
  EXPECT_EQ(TransferredLength({.residual = 36}, 36), 0u);
  EXPECT_EQ(TransferredLength({.residual = 99}, 36), 0u);
  EXPECT_EQ(TransferredLength({.residual = -4}, 36), 36u);
}

}  // namespace
}  // namespace aspi::sgio
