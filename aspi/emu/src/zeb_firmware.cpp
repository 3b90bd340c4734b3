/*
 * Emulates a drive's firmware commands: model info, flash size, a vendor header, numbered vendor
 * blocks and a two-stage flash. Flash writes land in a staging copy; ProgramFlash copies one range
 * of it into flash and EndFlash copies all of it. After either, staging is reset to match flash,
 * which drops staged bytes outside the committed range. Unknown commands get an invalid-opcode
 * check condition.
 */
#include "emu/zeb_firmware.h"

#include <algorithm>

#include "big_endian.h"

namespace emu {
namespace {

// Offsets in the vendor header.
constexpr std::size_t kHeaderRawIdBase = 39;          // 24 bits
constexpr std::size_t kHeaderVendorBlockLength = 46;  // 16 bits

template <std::size_t N>
std::array<std::uint8_t, N> Padded(const std::vector<std::uint8_t>& bytes) {
  std::array<std::uint8_t, N> padded{};
  // At most N bytes are copied: shorter input leaves zeros behind it, and longer input is cut.
  std::copy_n(bytes.begin(), std::min(bytes.size(), N), padded.begin());
  return padded;
}

std::vector<std::uint8_t> BigEndian32(std::uint32_t value) {
  std::vector<std::uint8_t> bytes(4);
  WriteBigEndian(bytes, 0, 4, value);
  return bytes;
}

}  // namespace

ZebFirmware::ZebFirmware(const ZebConfig& config)
    : model_info_(Padded<kModelInfoLength>(config.model_info)),
      vendor_header_(Padded<kVendorHeaderLength>(config.vendor_header)),
      vendor_blocks_(config.vendor_blocks),
      flash_(config.flash_size, config.flash_fill),
      staging_(flash_) {
  // These fields are written after padding, so they replace whatever the configured bytes held at
  // those offsets.
  model_info_[0] = config.model_letter;
  WriteBigEndian(vendor_header_, kHeaderRawIdBase, 3, config.raw_id_base);
  WriteBigEndian(vendor_header_, kHeaderVendorBlockLength, 2, config.vendor_block_length);
}

Answer ZebFirmware::Execute(const Command& command) {
  switch (command.kind) {
    case CommandKind::kReadModelInfo:
      return Answer::Data({model_info_.begin(), model_info_.end()});
    case CommandKind::kReadFlashSize:
      return Answer::Data(BigEndian32(static_cast<std::uint32_t>(flash_.size())));
    case CommandKind::kReadVendorHeader:
      return ReadVendorHeader(command.cdb);
    case CommandKind::kReadVendorBlock:
      return ReadVendorBlock(command.cdb);
    case CommandKind::kWriteVendorBlock:
      return WriteVendorBlock(command.cdb, command.data_out);
    case CommandKind::kWriteFlashBlock:
      return WriteFlashBlock(command.cdb, command.data_out);
    case CommandKind::kProgramFlash:
      return ProgramFlash(command.cdb);
    case CommandKind::kEndFlash:
      // EndFlash commits the whole flash from offset 0.
      return Commit(0, flash_.size());
    default:
      return Answer::Check(kSenseInvalidOpcode);
  }
}

std::vector<std::uint8_t> ZebFirmware::VendorBlock(std::uint16_t block) const {
  const auto found = vendor_blocks_.find(block);
  // A block never written reads as empty; the caller then pads it with zeros.
  return found == vendor_blocks_.end() ? std::vector<std::uint8_t>{} : found->second;
}

// The header is 50 bytes; a shorter allocation length gets its beginning.
Answer ZebFirmware::ReadVendorHeader(std::span<const std::uint8_t> cdb) const {
  const std::size_t length =
      std::min<std::size_t>(ReadBigEndian(cdb, kCdbLength16, 2), vendor_header_.size());
  return Answer::Data({vendor_header_.begin(), vendor_header_.begin() + length});
}

// Any block number can be read; bytes never written read as zero.
Answer ZebFirmware::ReadVendorBlock(std::span<const std::uint8_t> cdb) const {
  std::vector<std::uint8_t> data =
      VendorBlock(static_cast<std::uint16_t>(ReadBigEndian(cdb, kCdbBlockNumber, 2)));
  // The resize pads with zeros or truncates. For example, a stored 4-byte block read with length 8
  // gets 4 zero bytes appended.
  data.resize(ReadBigEndian(cdb, kCdbLength16, 2));
  return Answer::Data(std::move(data));
}

// The block keeps its bytes beyond the written length.
Answer ZebFirmware::WriteVendorBlock(std::span<const std::uint8_t> cdb, std::span<const std::uint8_t> data) {
  const std::size_t length = ReadBigEndian(cdb, kCdbLength16, 2);
  std::vector<std::uint8_t>& block =
      vendor_blocks_[static_cast<std::uint16_t>(ReadBigEndian(cdb, kCdbBlockNumber, 2))];
  // The block only grows, so a shorter write keeps its tail.
  if (block.size() < length) block.resize(length);
  // When the data phase is shorter than the length, the bytes past it keep their old or
  // zero-filled values.
  std::copy_n(data.begin(), std::min(length, data.size()), block.begin());
  return Answer::Good();
}

// The length is the whole data phase: the descriptor block carries only its low 16 bits.
Answer ZebFirmware::WriteFlashBlock(std::span<const std::uint8_t> cdb, std::span<const std::uint8_t> data) {
  const std::uint32_t address = ReadBigEndian(cdb, kCdbAddress, 4);
  // The range is checked against the real data size, not a length field of the descriptor block.
  if (!InsideFlash(address, data.size())) return Answer::Check(kSenseAddressOutOfRange);
  // The write touches staging only; flash is unchanged until a commit.
  std::copy(data.begin(), data.end(), staging_.begin() + address);
  return Answer::Good();
}

Answer ZebFirmware::ProgramFlash(std::span<const std::uint8_t> cdb) {
  return Commit(ReadBigEndian(cdb, kCdbAddress, 4), ReadBigEndian(cdb, kCdbLength32, 4));
}

Answer ZebFirmware::Commit(std::uint64_t start, std::uint64_t length) {
  if (!InsideFlash(start, length)) return Answer::Check(kSenseAddressOutOfRange);
  const auto begin = static_cast<std::ptrdiff_t>(start);
  // The sum cannot overflow, since the check above bounds both start and length by the flash size.
  const auto end = static_cast<std::ptrdiff_t>(start + length);
  std::copy(staging_.begin() + begin, staging_.begin() + end, flash_.begin() + begin);
  // Resyncing staging here discards staged writes outside the committed range.
  staging_ = flash_;
  return Answer::Good();
}

bool ZebFirmware::InsideFlash(std::uint64_t start, std::uint64_t length) const {
  // `start` is checked first so the subtraction cannot wrap. For example, with a size of 0x1000,
  // start 0xFFF and length 2 give 2 > 1, which is out of range.
  return start <= flash_.size() && length <= flash_.size() - start;
}

}  // namespace emu
