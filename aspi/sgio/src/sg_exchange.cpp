#include "aspi/sgio/sg_exchange.h"

#include <algorithm>
#include <cerrno>

namespace aspi::sgio {
namespace {

using pass_through::DataDirection;
using pass_through::PassThroughRequest;

int SgDirection(DataDirection direction) {
  switch (direction) {
    case DataDirection::kIn:
      return SG_DXFER_FROM_DEV;
    case DataDirection::kOut:
      return SG_DXFER_TO_DEV;
    case DataDirection::kNone:
      break;
  }
  return SG_DXFER_NONE;
}

sg_io_hdr_t HeaderFor(const PassThroughRequest& request) {
  sg_io_hdr_t header{};
  header.interface_id = 'S';
  header.dxfer_direction = SgDirection(request.direction);
  header.cmd_len = static_cast<unsigned char>(request.cdb.size());
  // The driver only reads the command bytes; the field is not declared const.
  header.cmdp = const_cast<unsigned char*>(request.cdb.data());
  header.dxfer_len = static_cast<unsigned int>(request.data.size());
  header.dxferp = request.data.empty() ? nullptr : request.data.data();
  header.mx_sb_len = static_cast<unsigned char>(std::min<std::size_t>(request.sense.size(), 255));
  header.sbp = request.sense.data();
  header.timeout = static_cast<unsigned int>(request.timeout.count());
  return header;
}

bool TryAgain(int error) { return error == EINTR || error == EAGAIN; }

// Once submitted, the command is only ever collected; the driver's timeout
// bounds the wait.
int CollectReply(SgNode& node, sg_io_hdr_t& header) {
  for (;;) {
    if (const int waited = node.AwaitReply(); waited != 0 && !TryAgain(waited)) return waited;
    if (const int collected = node.Collect(header); !TryAgain(collected)) return collected;
  }
}

}  // namespace

PassThroughResult Exchange(SgNode& node, const PassThroughRequest& request) {
  sg_io_hdr_t header = HeaderFor(request);
  // A submission that failed sent nothing; it is not repeated all the same.
  if (const int submitted = node.Submit(header); submitted != 0) {
    return PassThroughResult{.os_error = FromErrno(submitted)};
  }
  if (const int collected = CollectReply(node, header); collected != 0) {
    return PassThroughResult{.os_error = FromErrno(collected)};
  }
  return FromSgIo({header.status, header.host_status, header.driver_status, header.resid, header.sb_len_wr});
}

}  // namespace aspi::sgio
