// What the tests of every pass-through manager (the shared one, SG_IO, SPTI) build
// their cases from: request blocks as the program prepares them, and tables of
// system reports with the verdict each must get.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "aspi/abi.h"
#include "aspi/pass_through/completion.h"
#include "aspi/pass_through/manager.h"

namespace aspi::pass_through::testing {

using Bytes = std::vector<std::uint8_t>;

// The block as the program prepares it for one command, its data in `buffer`.
inline ExecScsiCmd CommandBlock(const Bytes& cdb, std::uint8_t direction, std::uint32_t length, void* buffer,
                                std::uint8_t adapter, std::uint8_t target) {
  ExecScsiCmd request{};
  request.SRB_Cmd = SC_EXEC_SCSI_CMD;
  request.SRB_HaId = adapter;
  request.SRB_Target = target;
  request.SRB_Flags = direction;
  request.SRB_BufLen = length;
  request.SRB_BufPointer = buffer;
  request.SRB_SenseLen = kSenseAreaLength;
  request.SRB_CDBLen = static_cast<std::uint8_t>(cdb.size());
  std::copy(cdb.begin(), cdb.end(), request.CDBByte);
  return request;
}

// Sends the request; its status must be in the block when the call returns.
inline std::uint32_t SendCommand(Manager& manager, ExecScsiCmd& request) {
  const std::uint32_t status = manager.Send(&request);
  EXPECT_EQ(LoadStatus(request.SRB_Status), status) << "the status is in the block when the call returns";
  return status;
}

// One row of a table: what the system reported, and the verdict it must get.
template <class Report>
struct JudgeCase {
  const char* what;
  Report report;
  DataDirection direction;
  std::uint8_t status;
  std::uint8_t ha_stat;
  bool takes_sense;
};

template <class Report>
void PrintTo(const JudgeCase<Report>& c, std::ostream* os) {
  *os << c.what;
}

template <class Report>
void ExpectVerdict(const Completion& completion, const JudgeCase<Report>& c) {
  EXPECT_EQ(completion.status, c.status);
  EXPECT_EQ(completion.ha_stat, c.ha_stat);
  EXPECT_EQ(completion.takes_sense, c.takes_sense);
}

}  // namespace aspi::pass_through::testing
