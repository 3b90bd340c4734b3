// One SCSI command as the kernel's SCSI target hands it to a user-space backstore,
// and the answer the backstore gives.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace kernel_drive {

inline constexpr std::uint8_t kStatusGood = 0x00;
inline constexpr std::uint8_t kStatusCheckCondition = 0x02;

// The target core keeps as many command bytes as the operation code's group has in
// the kernel's size table (scsi_command_size): the length the initiator gave is
// lost on the way. The vendor-unique F3h lies in group 7, so 10 of its 12 bytes
// reach user space.
std::size_t TargetCdbLength(std::uint8_t operation_code);

struct TargetCommand {
  std::vector<std::uint8_t> cdb;              // the bytes the target core kept
  std::vector<std::span<std::uint8_t>> data;  // the data phase's pieces, in order

  std::size_t DataLength() const;
  // The bytes of a data-out phase.
  std::vector<std::uint8_t> DataOut() const;
  // Fills a data-in phase with the answer, as far as it reaches, and zeros after it.
  void PutDataIn(std::span<const std::uint8_t> answer) const;
};

struct TargetResponse {
  std::uint8_t status = kStatusGood;
  std::optional<std::array<std::uint8_t, 18>> sense;  // fixed format, with CHECK CONDITION
  std::optional<std::uint32_t> data_in_length;        // bytes sent of a data-in phase
};

}  // namespace kernel_drive
