/*
 * Turns a platform-neutral pass-through result into an ASPI completion: the caller's status, the
 * host adapter status and whether sense data is taken. Judge checks, in this order, a system
 * error, the adapter's delivery, the target's SCSI status and a short write.
 */
#include "aspi/pass_through/completion.h"

#include "aspi/abi.h"

namespace aspi::pass_through {

// A residual of zero or below counts as a full transfer, and a residual at or above the length
// gives 0; a residual of 512 on a length of 2048 gives 1536.
std::size_t TransferredLength(const PassThroughResult& result, std::size_t length) {
  if (result.residual <= 0) return length;
  const auto residual = static_cast<std::size_t>(result.residual);
  return residual >= length ? 0 : length - residual;
}

Completion Judge(const PassThroughResult& result, DataDirection direction, std::size_t length) {
  if (result.os_error) return {result.os_error.device_gone ? SS_NO_DEVICE : SS_ERR, HASTAT_OK, false};

  switch (result.delivery) {
    case Delivery::kTimedOut:
      return {SS_ERR, HASTAT_TIMEOUT, false};
    case Delivery::kUnreachable:
      return {SS_NO_DEVICE, HASTAT_SEL_TO, false};
    case Delivery::kFailed:
      return {SS_ERR, HASTAT_OK, false};
    case Delivery::kDelivered:
      break;
  }

  const std::uint8_t status = result.scsi_status;
  if (status == STATUS_CHKCOND) return {SS_ERR, HASTAT_OK, result.sense_length > 0};
  if (status != STATUS_GOOD) return {SS_ERR, HASTAT_OK, false};
  if (direction == DataDirection::kOut && TransferredLength(result, length) < length) {
    return {SS_ERR, HASTAT_DO_DU, false};
  }
  return {SS_COMP, HASTAT_OK, false};
}

}  // namespace aspi::pass_through
