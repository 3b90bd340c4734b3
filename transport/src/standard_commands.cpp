// TEST UNIT READY, INQUIRY, START STOP UNIT and PREVENT ALLOW MEDIUM REMOVAL, each
// sent with 12 command bytes.
#include "command.h"
#include "transport/commands.h"

namespace transport {
namespace {

constexpr std::uint32_t kInquiryLength = 36;

}  // namespace

bool TestUnitReady(Transport& transport) {
  return SendCommand(transport, aspi::SRB_DIR_NONE, 0,
                     {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

// The transfer is 36 bytes whatever the allocation length asks for.
bool Inquiry(Transport& transport, std::uint8_t allocation_length) {
  return SendCommand(transport, aspi::SRB_DIR_IN, kInquiryLength,
                     {0x12, 0x00, 0x00, 0x00, allocation_length, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

bool StartStopUnit(Transport& transport, std::uint8_t start_eject, std::uint8_t immediate) {
  return SendCommand(transport, aspi::SRB_DIR_NONE, 0,
                     {0x1B, immediate, 0x00, 0x00, start_eject, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

bool PreventRemoval(Transport& transport) {
  return SendCommand(transport, aspi::SRB_DIR_NONE, 0,
                     {0x1E, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
}

}  // namespace transport
