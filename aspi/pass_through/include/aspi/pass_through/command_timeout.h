// How long the system lets one command run before it aborts it.
#pragma once

#include <chrono>
#include <cstdint>
#include <span>

namespace aspi::pass_through {

// Generous for the commands that make the drive program its flash, and below ten
// minutes for every command, so that a drive that never answers is given up on
// before the program itself gives up waiting.
std::chrono::seconds CommandTimeout(std::span<const std::uint8_t> cdb);

}  // namespace aspi::pass_through
