/*
 * Fills the transport's one request block: PrepareRequest resets it for the current drive, then
 * direction, transfer length and all twelve command bytes are set. SendCommand then executes it.
 */
#include "command.h"

#include <algorithm>

#include "transport/executor.h"

namespace transport {

void BuildCommand(Transport& transport, std::uint8_t direction, std::uint32_t length, const Cdb& cdb) {
  PrepareRequest(transport);
  aspi::ExecScsiCmd& block = transport.RequestBlock();
  block.SRB_Flags = direction;
  block.SRB_BufLen = length;
  std::copy(cdb.begin(), cdb.end(), block.CDBByte);
}

bool SendCommand(Transport& transport, std::uint8_t direction, std::uint32_t length, const Cdb& cdb) {
  BuildCommand(transport, direction, length, cdb);
  return ExecuteRequest(transport);
}

}  // namespace transport
