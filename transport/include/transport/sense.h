// The sense bytes of the last command that produced sense data.
#pragma once

#include <cstdint>

#include "transport/transport.h"

namespace transport {

std::uint8_t SenseByte2(const Transport& transport);  // flag bits and sense key
std::uint8_t SenseKey(const Transport& transport);    // low four bits of sense byte 2
std::uint8_t SenseAsc(const Transport& transport);    // sense byte 12
std::uint8_t SenseAscq(const Transport& transport);   // sense byte 13

}  // namespace transport
