/*
 * Models one SCSI target. It has a fixed INQUIRY answer and a medium that becomes ready after a
 * set number of commands. A ZEB drive also has a ZebFirmware that handles every supported command
 * beyond INQUIRY, the medium commands and prevent removal. Execute routes each command by kind.
 * After a successful flash-closing command, Restart makes the drive report unit attention for a
 * while and take on its new revision.
 */
#include "emu/device.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace emu {
namespace {

constexpr std::size_t kInquiryVendor = 8;
constexpr std::size_t kInquiryProduct = 16;
constexpr std::size_t kInquiryRevision = 32;
constexpr std::size_t kInquiryRevisionLength = 4;
constexpr std::size_t kCdbAllocationLength = 4;

// Writes text into an INQUIRY field, blank-padded to the field's width.
void PutField(std::span<std::uint8_t> inquiry, std::size_t offset, std::size_t width,
              const std::string& text) {
  // Blanks the field first so short text ends up space-padded, then copies at most width bytes.
  // For example, vendor "ZEB" fills offsets 8 to 10, and 11 to 15 stay spaces.
  std::fill_n(inquiry.begin() + static_cast<std::ptrdiff_t>(offset), width, ' ');
  std::copy_n(text.begin(), std::min(width, text.size()),
              inquiry.begin() + static_cast<std::ptrdiff_t>(offset));
}

bool IsMediumCommand(CommandKind kind) {
  return kind == CommandKind::kTestUnitReady || kind == CommandKind::kStartStop;
}

bool IsClosingCommand(CommandKind kind) {
  return kind == CommandKind::kProgramFlash || kind == CommandKind::kEndFlash;
}

}  // namespace

Device::Device(const DeviceConfig& config)
    : target_(config.target),
      medium_present_(config.medium_present),
      no_medium_is_good_(config.no_medium_is_good),
      becoming_ready_left_(config.becoming_ready_commands),
      zeb_config_(config.zeb),
      faults_(config.faults) {
  inquiry_[0] = config.peripheral_type;
  inquiry_[1] = config.peripheral_type == aspi::DTYPE_CDROM ? 0x80 : 0x00;  // removable medium
  inquiry_[3] = 0x02;                                                      // response data format
  // The additional length counts the bytes after byte 4.
  inquiry_[4] = kInquiryLength - 5;
  PutField(inquiry_, kInquiryVendor, kInquiryProduct - kInquiryVendor, config.vendor);
  PutField(inquiry_, kInquiryProduct, kInquiryRevision - kInquiryProduct, config.product);
  PutField(inquiry_, kInquiryRevision, kInquiryRevisionLength, config.revision);
  if (config.zeb) zeb_.emplace(*config.zeb);
}

bool Device::Supports(CommandKind kind) const {
  switch (kind) {
    case CommandKind::kInquiry:
    case CommandKind::kTestUnitReady:
    case CommandKind::kStartStop:
    case CommandKind::kPreventRemoval:
      return true;
    case CommandKind::kOther:
      return false;
    default:
      return zeb_.has_value();
  }
}

Answer Device::Execute(const Command& command) {
  // Unit attention comes before every other check, including INQUIRY and unsupported commands.
  if (unit_attention_left_ > 0) {
    --unit_attention_left_;
    return Answer::Check(zeb_config_->unit_attention_sense);
  }
  if (!Supports(command.kind)) return Answer::Check(kSenseInvalidOpcode);
  if (command.kind == CommandKind::kInquiry) return Inquiry(command.cdb);
  if (IsMediumCommand(command.kind)) return MediumCommand();
  if (command.kind == CommandKind::kPreventRemoval) return Answer::Good();

  // Reaching this point means Supports found the kind to be ZEB-only, so zeb_ is set.
  Answer answer = zeb_->Execute(command);
  if (!answer.sense && IsClosingCommand(command.kind)) Restart();
  return answer;
}

Answer Device::Respond(const FaultEffect& effect, const Command& command) {
  // A fault's sense takes precedence over its data, and either one skips the device's own
  // handling, unit attention included.
  if (effect.sense) return Answer::Check(*effect.sense);
  if (effect.data) return Answer::Data(*effect.data);
  return Execute(command);
}

const ZebFirmware& Device::zeb() const {
  if (!zeb_) throw std::out_of_range("the device is no ZEB drive");
  return *zeb_;
}

// A drive returns no more than the allocation length asks for.
Answer Device::Inquiry(std::span<const std::uint8_t> cdb) const {
  // For example, an allocation length of 5 returns only the first 5 bytes, and 0 returns none.
  const std::size_t length = std::min<std::size_t>(cdb[kCdbAllocationLength], inquiry_.size());
  return Answer::Data({inquiry_.begin(), inquiry_.begin() + static_cast<std::ptrdiff_t>(length)});
}

// TEST UNIT READY and START STOP UNIT: becoming ready first, then the medium decides.
Answer Device::MediumCommand() {
  // For example, with becoming_ready_commands 2, the first two such commands get becoming-ready
  // sense and the third sees the medium state.
  if (becoming_ready_left_ > 0) {
    --becoming_ready_left_;
    return Answer::Check(kSenseBecomingReady);
  }
  if (!medium_present_ && !no_medium_is_good_) return Answer::Check(kSenseNoMedium);
  return Answer::Good();
}

// The drive runs its new firmware: unit attention for a while, then the new revision.
void Device::Restart() {
  unit_attention_left_ = zeb_config_->unit_attention_commands;
  if (zeb_config_->new_revision) {
    PutField(inquiry_, kInquiryRevision, kInquiryRevisionLength, *zeb_config_->new_revision);
  }
}

}  // namespace emu
