/*
 * Judges a raw SG_IO result into an ASPI completion by reading the kernel's host and driver bytes
 * directly. It checks an errno first, then timeouts, then unreachable targets, then any other host
 * or driver error. Only after those does it look at the SCSI status and a short write.
 */
#include "aspi/sgio/completion.h"

#include <cerrno>

#include "aspi/abi.h"

namespace aspi::sgio {
namespace {

// The kernel's host byte and driver byte values (SG_IO host_status, driver_status).
constexpr std::uint16_t kDidNoConnect = 0x01;
constexpr std::uint16_t kDidTimeOut = 0x03;
constexpr std::uint16_t kDidBadTarget = 0x04;
constexpr std::uint16_t kDriverMask = 0x0f;  // the high bits are suggestions, not errors
constexpr std::uint16_t kDriverTimeout = 0x06;
constexpr std::uint16_t kDriverSense = 0x08;  // sense data came with the status: no error

}  // namespace

// ENODEV, ENXIO and ENOENT mean the node or device no longer exists; any other errno is a plain
// error.
std::uint8_t StatusForOsError(int os_error) {
  const bool no_device = os_error == ENODEV || os_error == ENXIO || os_error == ENOENT;
  return no_device ? SS_NO_DEVICE : SS_ERR;
}

std::size_t TransferredLength(const PassThroughResult& result, std::size_t length) {
  if (result.residual <= 0) return length;
  const auto residual = static_cast<std::size_t>(result.residual);
  return residual >= length ? 0 : length - residual;
}

Completion Judge(const PassThroughResult& result, DataDirection direction, std::size_t length) {
  if (result.os_error != 0) return {StatusForOsError(result.os_error), HASTAT_OK, false};

  // Only the low four bits of the driver byte are compared, so a driver byte of 0x28 reads as
  // kDriverSense and is not an error.
  const std::uint16_t driver = result.driver_status & kDriverMask;
  if (result.host_status == kDidTimeOut || driver == kDriverTimeout) return {SS_ERR, HASTAT_TIMEOUT, false};
  if (result.host_status == kDidNoConnect || result.host_status == kDidBadTarget) {
    return {SS_NO_DEVICE, HASTAT_SEL_TO, false};
  }
  if (result.host_status != 0 || (driver != 0 && driver != kDriverSense)) return {SS_ERR, HASTAT_OK, false};

  const std::uint8_t status = result.scsi_status;
  if (status == STATUS_CHKCOND) return {SS_ERR, HASTAT_OK, result.sense_length > 0};
  if (status != STATUS_GOOD) return {SS_ERR, HASTAT_OK, false};
  if (direction == DataDirection::kOut && TransferredLength(result, length) < length) {
    return {SS_ERR, HASTAT_DO_DU, false};
  }
  return {SS_COMP, HASTAT_OK, false};
}

}  // namespace aspi::sgio
