// Identification of the current drive: its model letter, the flash layout of its
// family, the image for B and D drives, and the device ID check.
#include "app/identify_drive.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "app/identification_outcome.h"
#include "app/plain_message.h"
#include "app/texts.h"
#include "package/firmware_package.h"
#include "package/id_pairs.h"
#include "transport/commands.h"
#include "transport/transport.h"

namespace app {
namespace {

struct FlashLayout {
  std::uint32_t FlashStart;
  std::uint32_t FlashEnd;
  std::uint32_t BlockSize;
};

struct FlashLayoutRow {
  std::string_view letters;  // compared exactly: upper case only
  FlashLayout layout;
};

// The flash layout of each model family. The 63,488-byte blocks divide the E and
// the L/N/S/V ranges into exactly two and four blocks.
constexpr std::array<FlashLayoutRow, 5> kFlashLayoutTable{{
    {"E", {0x1000, 0x20000, 0xF800}},
    {"LNSV", {0x2000, 0x40000, 0xF800}},
    {"MF", {0, 0x20000, 0x80}},
    {"WC", {0, 0x10000, 0x80}},
    {"UAG", {0, 0x80000, 0x8000}},
}};

// B and D drives take their layout from their flash size and the package's revision.
constexpr std::string_view kContainerFamily = "BD";
constexpr std::uint8_t kFirstContainerRevision = 30;
constexpr std::uint32_t kContainerFlashSize = 0x200000;
constexpr std::uint32_t kContainerFamilyBlockSize = 0x8000;
constexpr std::uint64_t kContainerHeaderLength = package::kContainerHeaderSize;

// Fields of the drive's answers, as offsets into the data buffer.
constexpr std::size_t kRawIdBaseOffset = 39;          // vendor header, 24 bits
constexpr std::size_t kVendorBlockLengthOffset = 46;  // vendor header, 16 bits
constexpr std::uint16_t kDeviceIdBlock = 7;
constexpr std::size_t kDeviceIdPairsOffset = 122;  // vendor block 7, three ID/complement pairs

enum class Outcome { kGoOn, kDone };

bool InFamily(std::string_view letters, std::uint8_t letter) {
  return letters.find(static_cast<char>(letter)) != std::string_view::npos;
}

std::optional<FlashLayout> TableLayout(std::uint8_t letter) {
  for (const FlashLayoutRow& row : kFlashLayoutTable) {
    if (InFamily(row.letters, letter)) return row.layout;
  }
  return std::nullopt;
}

// Unsigned big-endian number of 1 to 4 bytes.
std::uint32_t BigEndian(std::span<const std::uint8_t> bytes) {
  std::uint32_t value = 0;
  for (const std::uint8_t byte : bytes) value = value << 8 | byte;
  return value;
}

// Everything one identification reads and sets.
class Identification {
 public:
  explicit Identification(Program& program)
      : program_(program),
        transport_(program.Transport),
        package_(program.Package),
        fields_(program.Package.Working()) {}

  IdentificationEnd Run() {
    if (ReadVendorData() == Outcome::kGoOn && ReadModelLetter() == Outcome::kGoOn &&
        SetFlashLayout() == Outcome::kGoOn) {
      CheckDeviceId();
    }
    return end_;
  }

 private:
  std::span<const std::uint8_t> Data(std::size_t offset, std::size_t length) const {
    return std::span<const std::uint8_t>(transport_.DataBuffer()).subspan(offset, length);
  }

  // Shown when the drive refuses a vendor-unique command; the program goes on.
  Outcome Refused(const char* text) {
    ShowPlainMessage(program_.Application, text);
    end_ = IdentificationEnd::kMessageShown;
    return Outcome::kDone;
  }

  Outcome EndProgramWith(const char* text) {
    ShowPlainMessage(program_.Application, text);
    EndProgram(program_);
    end_ = IdentificationEnd::kProgramEnded;
    return Outcome::kDone;
  }

  Outcome ReadVendorData() {
    if (!transport::ReadVendorHeader(transport_)) return Refused(texts::kNoOstraCommands);
    vendor_block_length_ = static_cast<std::uint16_t>(BigEndian(Data(kVendorBlockLengthOffset, 2)));
    raw_id_base_ = BigEndian(Data(kRawIdBaseOffset, 3));
    if (!transport::ReadVendorBlock(transport_, vendor_block_length_, kDeviceIdBlock)) {
      return Refused(texts::kNoOstraCommands);
    }
    return Outcome::kGoOn;
  }

  Outcome ReadModelLetter() {
    if (!transport::ReadModelInfo(transport_)) return Refused(texts::kNoOstraCommands);
    program_.ModelLetter = transport_.DataBuffer()[0];
    return Outcome::kGoOn;
  }

  Outcome SetFlashLayout() {
    const std::uint8_t letter = program_.ModelLetter;
    if (InFamily(kContainerFamily, letter)) return SetContainerFamilyLayout();
    const std::optional<FlashLayout> layout = TableLayout(letter);
    if (!layout) return Refused(texts::kModelNotSupported);
    Store(*layout);
    return Outcome::kGoOn;
  }

  Outcome SetContainerFamilyLayout() {
    // Without a flash size the family's layout cannot be chosen, and the data
    // buffer would only hold what an earlier command left there.
    if (!transport::ReadFlashSize(transport_)) return Refused(texts::kNoOstraCommands);
    fields_.FlashSize = BigEndian(Data(0, 4));
    const bool two_mebibytes = fields_.FlashSize == kContainerFlashSize;

    if (program_.PackageVersionNumber < kFirstContainerRevision) {
      if (two_mebibytes) return EndProgramWith(texts::kFirmwareIncompatible);
      return Outcome::kGoOn;  // layout and mode keep the package's values
    }
    if (two_mebibytes) {
      SetContainerLayout();
    } else {
      fields_.PackageMode = package::kModeRawImage;
      Store({0, kContainerFlashSize, kContainerFamilyBlockSize});
    }
    return Outcome::kGoOn;
  }

  // The range covers the container's header and its payload. A length that does not
  // fit ContainerImage (summed without wrapping) gives no layout at all, which the
  // update refuses before anything reaches the flash.
  void SetContainerLayout() {
    program_.ContainerPayloadLength = package_.ContainerPayloadLength();
    const std::uint64_t container_end =
        std::uint64_t{program_.ContainerPayloadLength} + kContainerHeaderLength;
    if (package::ContainerBytesSent(container_end) > package::kContainerImageSize) return;
    if (package_.ContainerRecognised()) fields_.PackageMode = package::kModeContainerImage;
    Store({0, static_cast<std::uint32_t>(container_end), kContainerFamilyBlockSize});
  }

  void Store(const FlashLayout& layout) {
    fields_.FlashStart = layout.FlashStart;
    fields_.FlashEnd = layout.FlashEnd;
    fields_.BlockSize = layout.BlockSize;
  }

  // The drive's ID pairs, present only when the block read covers them.
  std::optional<package::IdPairs> DriveIdPairs() const {
    if (vendor_block_length_ < kDeviceIdPairsOffset + package::kIdPairsSize) return std::nullopt;
    package::IdPairs pairs{};
    std::ranges::copy(Data(kDeviceIdPairsOffset, package::kIdPairsSize), pairs.begin());
    return pairs;
  }

  void CheckDeviceId() {
    if (!transport::ReadVendorBlock(transport_, vendor_block_length_, kDeviceIdBlock)) {
      Refused(texts::kNoZebCommands);
      program_.DeviceIdCheck = IdCheckOutcome::kSkippedBlockUnreadable;
      return;
    }
    program_.DeviceIdCheck = CompareDeviceIds();
    if (program_.DeviceIdCheck == IdCheckOutcome::kRefused) EndProgramWith(texts::kDeviceNotAllowed);
  }

  IdCheckOutcome CompareDeviceIds() {
    const std::optional<package::IdPairs> drive = DriveIdPairs();
    if (!drive) return IdCheckOutcome::kSkippedBlockTooShort;
    if (!package::AllPairsPresent(*drive)) return IdCheckOutcome::kSkippedDrivePairAbsent;
    const std::optional<package::IdPairs> packaged = package_.PackageIdPairs(raw_id_base_);
    if (packaged && !package::AllPairsPresent(*packaged)) {
      return IdCheckOutcome::kSkippedPackagePairAbsent;
    }

    program_.DeviceId = {(*drive)[0], (*drive)[2], (*drive)[4]};
    // A base that puts the package's pairs beyond RawImage names no ID of the
    // package: the drive's ID cannot be one the package accepts.
    if (packaged && program_.DeviceId == IdBytes(*packaged)) return IdCheckOutcome::kAccepted;
    if (package_.IdOverride() != 0) return IdCheckOutcome::kAcceptedByOverride;
    return IdCheckOutcome::kRefused;
  }

  static std::array<std::uint8_t, 3> IdBytes(const package::IdPairs& pairs) {
    return {pairs[0], pairs[2], pairs[4]};
  }

  Program& program_;
  transport::Transport& transport_;
  package::FirmwarePackage& package_;
  package::WorkingFields& fields_;
  std::uint16_t vendor_block_length_ = 0;
  std::uint32_t raw_id_base_ = 0;
  IdentificationEnd end_ = IdentificationEnd::kReady;
};

}  // namespace

IdentificationEnd IdentifyDrive(Program& program) {
  const std::uint8_t drive = program.Transport.CurrentDrive;
  ForgetIdentification(program);
  const IdentificationEnd end = Identification(program).Run();
  // Set once the results are complete, so that it also marks the end of a run.
  program.IdentifiedDrive = drive;
  return end;
}

}  // namespace app
