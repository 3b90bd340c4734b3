// Turns what the system reported for one command into the ASPI request's status.
#pragma once

#include <cstddef>
#include <cstdint>

#include "aspi/pass_through/pass_through.h"

namespace aspi::pass_through {

struct Completion {
  std::uint8_t status = 0;   // SRB_Status
  std::uint8_t ha_stat = 0;  // SRB_HaStat
  bool takes_sense = false;  // the drive's sense data belong in SenseArea
};

// Success only for GOOD status with no adapter or driver error; a data-out
// command that the drive did not take whole fails, since a firmware chunk taken
// in part must never pass for written.
Completion Judge(const PassThroughResult& result, DataDirection direction, std::size_t length);

// How many of `length` bytes the device moved, from a residual the system may
// report out of range.
std::size_t TransferredLength(const PassThroughResult& result, std::size_t length);

}  // namespace aspi::pass_through
