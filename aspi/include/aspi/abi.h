// Request layouts and codes of the ASPI manager interface, shared by the program
// and by every ASPI manager library we build (emulated drives, SG_IO).
//
// Multi-byte fields are in the machine's order (little-endian on every target we
// build for). On a 32-bit target every offset equals the classic layout, which the
// static_asserts below check, through the 32-bit instantiation on every target and
// on the block itself where pointers have 32 bits (32-bit Windows); on 64-bit targets
// the pointer fields are pointer-sized and the later offsets move, so code reads
// fields by name, never by raw offset.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace aspi {

// Request codes (SRB_Cmd).
inline constexpr std::uint8_t SC_HA_INQUIRY = 0x00;
inline constexpr std::uint8_t SC_GET_DEV_TYPE = 0x01;
inline constexpr std::uint8_t SC_EXEC_SCSI_CMD = 0x02;

// Request status (SRB_Status). Non-zero exactly once the request is over.
inline constexpr std::uint8_t SS_PENDING = 0x00;
inline constexpr std::uint8_t SS_COMP = 0x01;
inline constexpr std::uint8_t SS_ABORTED = 0x02;
inline constexpr std::uint8_t SS_ERR = 0x04;
inline constexpr std::uint8_t SS_INVALID_CMD = 0x80;
inline constexpr std::uint8_t SS_INVALID_HA = 0x81;
inline constexpr std::uint8_t SS_NO_DEVICE = 0x82;

// Direction flags (SRB_Flags); no other flag is ever set by the program.
inline constexpr std::uint8_t SRB_DIR_NONE = 0x00;
inline constexpr std::uint8_t SRB_DIR_IN = 0x08;
inline constexpr std::uint8_t SRB_DIR_OUT = 0x10;

// Host adapter status (SRB_HaStat), written by a manager, never read by the program.
inline constexpr std::uint8_t HASTAT_OK = 0x00;
inline constexpr std::uint8_t HASTAT_TIMEOUT = 0x09;
inline constexpr std::uint8_t HASTAT_SEL_TO = 0x11;
inline constexpr std::uint8_t HASTAT_DO_DU = 0x12;

// SCSI status (SRB_TargStat).
inline constexpr std::uint8_t STATUS_GOOD = 0x00;
inline constexpr std::uint8_t STATUS_CHKCOND = 0x02;
inline constexpr std::uint8_t STATUS_BUSY = 0x08;

// Peripheral device type of a CD-ROM class device (SRB_DeviceType).
inline constexpr std::uint8_t DTYPE_CDROM = 0x05;

inline constexpr std::size_t kCdbAreaLength = 16;
inline constexpr std::size_t kSenseAreaLength = 18;
// GetASPI32SupportInfo: bits 8..15 of its value carry this when the manager is ready.
inline constexpr std::uint32_t kSupportInfoReady = SS_COMP;

// Host adapter inquiry (SRB_Cmd = SC_HA_INQUIRY). Byte 3 of HA_Unique is the
// adapter's maximum number of targets (0 means 8).
struct HaInquiry {
  std::uint8_t SRB_Cmd;
  std::uint8_t SRB_Status;
  std::uint8_t SRB_HaId;
  std::uint8_t SRB_Flags;
  std::uint32_t SRB_Hdr_Rsvd;
  std::uint8_t HA_Count;
  std::uint8_t HA_SCSI_ID;
  std::uint8_t HA_ManagerId[16];
  std::uint8_t HA_Identifier[16];
  std::uint8_t HA_Unique[16];
  std::uint16_t HA_Rsvd1;
};
inline constexpr std::size_t kHaUniqueMaxTargets = 3;

// Device type query (SRB_Cmd = SC_GET_DEV_TYPE).
struct GetDevType {
  std::uint8_t SRB_Cmd;
  std::uint8_t SRB_Status;
  std::uint8_t SRB_HaId;
  std::uint8_t SRB_Flags;
  std::uint32_t SRB_Hdr_Rsvd;
  std::uint8_t SRB_Target;
  std::uint8_t SRB_Lun;
  std::uint8_t SRB_DeviceType;
  std::uint8_t SRB_Rsvd1;
};

// Execute one SCSI command (SRB_Cmd = SC_EXEC_SCSI_CMD). Pointer is void* in the
// running program; the 32-bit instantiation exists to check the classic offsets.
template <class Pointer>
struct BasicExecScsiCmd {
  std::uint8_t SRB_Cmd;
  std::uint8_t SRB_Status;
  std::uint8_t SRB_HaId;
  std::uint8_t SRB_Flags;
  std::uint32_t SRB_Hdr_Rsvd;
  std::uint8_t SRB_Target;
  std::uint8_t SRB_Lun;
  std::uint16_t SRB_Rsvd1;
  std::uint32_t SRB_BufLen;
  Pointer SRB_BufPointer;
  std::uint8_t SRB_SenseLen;
  std::uint8_t SRB_CDBLen;
  std::uint8_t SRB_HaStat;
  std::uint8_t SRB_TargStat;
  Pointer SRB_PostProc;
  std::uint8_t SRB_Rsvd2[20];
  std::uint8_t CDBByte[kCdbAreaLength];
  std::uint8_t SenseArea[kSenseAreaLength];
};

using ExecScsiCmd = BasicExecScsiCmd<void*>;
using ExecScsiCmd32 = BasicExecScsiCmd<std::uint32_t>;

static_assert(offsetof(HaInquiry, HA_Unique) == 42);
static_assert(offsetof(HaInquiry, HA_Unique) + kHaUniqueMaxTargets == 45);
static_assert(offsetof(GetDevType, SRB_Target) == 8);
static_assert(offsetof(GetDevType, SRB_Lun) == 9);
static_assert(offsetof(GetDevType, SRB_DeviceType) == 10);
static_assert(sizeof(HaInquiry) <= 256 && sizeof(GetDevType) <= 256);

// The classic offsets of the execute-command block, field by field.
template <class Block>
constexpr bool HasClassicLayout() {
  return offsetof(Block, SRB_Status) == 1 && offsetof(Block, SRB_HaId) == 2 &&
         offsetof(Block, SRB_Flags) == 3 && offsetof(Block, SRB_Target) == 8 &&
         offsetof(Block, SRB_Lun) == 9 && offsetof(Block, SRB_BufLen) == 12 &&
         offsetof(Block, SRB_BufPointer) == 16 && offsetof(Block, SRB_SenseLen) == 20 &&
         offsetof(Block, SRB_CDBLen) == 21 && offsetof(Block, SRB_HaStat) == 22 &&
         offsetof(Block, SRB_TargStat) == 23 && offsetof(Block, SRB_PostProc) == 24 &&
         offsetof(Block, CDBByte) == 48 && offsetof(Block, SenseArea) == 64 &&
         // The sense key, ASC and ASCQ the program reads lie at block offsets 66, 76 and 77.
         offsetof(Block, SenseArea) + 2 == 66 && offsetof(Block, SenseArea) + 12 == 76 &&
         offsetof(Block, SenseArea) + 13 == 77;
}
static_assert(HasClassicLayout<ExecScsiCmd32>());
// On a 32-bit target the block the program hands to the manager is itself the classic one.
static_assert(sizeof(void*) != 4 || HasClassicLayout<ExecScsiCmd>());

// The status byte is the only hand-over between the program's thread and a manager
// that completes a request from a thread of its own: the manager writes data and
// sense first and publishes the status last; the program reads it afresh each time.
inline std::uint8_t LoadStatus(std::uint8_t& status) {
  return std::atomic_ref<std::uint8_t>(status).load(std::memory_order_acquire);
}
inline void PublishStatus(std::uint8_t& status, std::uint8_t value) {
  std::atomic_ref<std::uint8_t>(status).store(value, std::memory_order_release);
}

// The two entry points every manager exports, resolved by name at run time. On
// 32-bit Windows ASPI for Win32 calls them with the C calling convention (the
// caller pops the arguments), which is also the compiler's default there.
#if defined(_WIN32) && !defined(_WIN64)
#define ASPI_CALL __cdecl
#else
#define ASPI_CALL
#endif
inline constexpr const char* kGetSupportInfoName = "GetASPI32SupportInfo";
inline constexpr const char* kSendCommandName = "SendASPI32Command";
using GetSupportInfoFn = std::uint32_t(ASPI_CALL*)();
using SendCommandFn = std::uint32_t(ASPI_CALL*)(void* request);

}  // namespace aspi

// Exported by a manager library (declared here so that both sides agree on the types).
extern "C" {
std::uint32_t ASPI_CALL GetASPI32SupportInfo();
std::uint32_t ASPI_CALL SendASPI32Command(void* request);
}
