#include "target_command.h"

#include <algorithm>

namespace kernel_drive {

std::size_t TargetCdbLength(std::uint8_t operation_code) {
  static constexpr std::array<std::size_t, 8> kLengthByGroup{6, 10, 10, 12, 16, 12, 10, 10};
  return kLengthByGroup[operation_code >> 5];
}

std::size_t TargetCommand::DataLength() const {
  std::size_t length = 0;
  for (const std::span<std::uint8_t> piece : data) length += piece.size();
  return length;
}

std::vector<std::uint8_t> TargetCommand::DataOut() const {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(DataLength());
  for (const std::span<std::uint8_t> piece : data) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// The data area is shared by all commands: a short answer must not leave an
// earlier command's bytes behind it.
void TargetCommand::PutDataIn(std::span<const std::uint8_t> answer) const {
  for (const std::span<std::uint8_t> piece : data) {
    const std::size_t taken = std::min(piece.size(), answer.size());
    std::copy_n(answer.begin(), taken, piece.begin());
    std::fill(piece.begin() + static_cast<std::ptrdiff_t>(taken), piece.end(), std::uint8_t{0});
    answer = answer.subspan(taken);
  }
}

}  // namespace kernel_drive
