// Executes one SC_EXEC_SCSI_CMD request on an open device.
#pragma once

#include <cstdint>

#include "aspi/abi.h"
#include "aspi/pass_through/pass_through.h"

namespace aspi::pass_through {

// Whether the request's fields describe a command that can be sent at all:
// a CDB length of 1 to 16, at most one direction flag, a buffer for any data.
bool IsWellFormed(const ExecScsiCmd& request);

// Runs the well-formed `request` on `device` and fills SRB_HaStat, SRB_TargStat,
// SenseArea (only when the drive reported a check condition with sense data) and
// the data buffer; returns the status for SRB_Status, which the caller publishes.
// After a data-in command only bytes the drive sent can be mistaken for its
// answer: the tail it did not send, and the whole buffer after a failure, read
// as zeros.
std::uint8_t ExecuteScsiCommand(ExecScsiCmd& request, ScsiDevice& device);

}  // namespace aspi::pass_through
