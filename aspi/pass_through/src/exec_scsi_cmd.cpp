/*
 * Checks and carries out an ASPI execute-SCSI-command request on one device. The request's flags,
 * CDB and buffer become a pass-through request with a timeout chosen by command. The result is
 * judged into ASPI statuses, and those statuses, the target status and any sense data are written
 * back into the request. ExecuteScsiCommand builds its spans straight from the request's pointer
 * and lengths, so IsWellFormed is meant to pass first.
 */
#include "aspi/pass_through/exec_scsi_cmd.h"

#include <algorithm>
#include <array>
#include <span>

#include "aspi/pass_through/command_timeout.h"
#include "aspi/pass_through/completion.h"
#include "aspi/pass_through/sense.h"

namespace aspi::pass_through {
namespace {

// Room for descriptor-format sense, which may run longer than the fixed format.
constexpr std::size_t kSenseRoom = 64;
constexpr std::uint8_t kDirectionFlags = SRB_DIR_IN | SRB_DIR_OUT;

// IN is tested first, so flags holding both directions would read as kIn; IsWellFormed rejects
// that case.
DataDirection DirectionOf(std::uint8_t flags) {
  if (flags & SRB_DIR_IN) return DataDirection::kIn;
  if (flags & SRB_DIR_OUT) return DataDirection::kOut;
  return DataDirection::kNone;
}

}  // namespace

bool IsWellFormed(const ExecScsiCmd& request) {
  // Posting and event notification are not offered: the call itself completes the request.
  if ((request.SRB_Flags & ~kDirectionFlags) != 0 || (request.SRB_Flags & kDirectionFlags) == kDirectionFlags) {
    return false;
  }
  // The CDB length sizes the span taken from CDBByte, so it must fit the request's CDB area.
  if (request.SRB_CDBLen == 0 || request.SRB_CDBLen > kCdbAreaLength) return false;
  const bool moves_data = DirectionOf(request.SRB_Flags) != DataDirection::kNone && request.SRB_BufLen > 0;
  return !moves_data || request.SRB_BufPointer != nullptr;
}

std::uint8_t ExecuteScsiCommand(ExecScsiCmd& request, ScsiDevice& device) {
  const DataDirection direction = DirectionOf(request.SRB_Flags);
  // With no direction the buffer length is ignored and an empty data span is passed.
  const std::size_t length = direction == DataDirection::kNone ? 0 : request.SRB_BufLen;
  const std::span<std::uint8_t> data(static_cast<std::uint8_t*>(request.SRB_BufPointer), length);
  const std::span<const std::uint8_t> cdb(request.CDBByte, request.SRB_CDBLen);
  std::array<std::uint8_t, kSenseRoom> sense{};

  const PassThroughResult result = device.Execute({cdb, direction, data, sense, CommandTimeout(cdb)});
  const Completion completion = Judge(result, direction, length);

  if (direction == DataDirection::kIn) {
    // The system may hand back a previous command's bytes for a failed or short transfer.
    const std::size_t answered = completion.status == SS_COMP ? TransferredLength(result, length) : 0;
    std::fill(data.begin() + static_cast<std::ptrdiff_t>(answered), data.end(), std::uint8_t{0});
  }
  request.SRB_HaStat = completion.ha_stat;
  request.SRB_TargStat = result.scsi_status;
  if (completion.takes_sense) {
    const std::size_t sense_length = std::min(result.sense_length, sense.size());
    // Sense is written only as far as both SRB_SenseLen and the SenseArea field allow; with
    // SRB_SenseLen 14, 14 bytes of the fixed-format sense are written.
    const std::size_t room = std::min<std::size_t>(request.SRB_SenseLen, kSenseAreaLength);
    ToFixedSense(std::span(sense).first(sense_length), std::span(request.SenseArea).first(room));
  }
  return completion.status;
}

}  // namespace aspi::pass_through
