// The manager driven through its seam with recorded pass-through answers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <string_view>

#include "aspi/abi.h"
#include "aspi/pass_through/manager.h"
#include "scripted_drive.h"

namespace aspi::pass_through {
namespace {

using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::Each;
using testing::Bytes;
using testing::DriveScript;
using testing::RecordedAnswer;

// Standard INQUIRY data as a QEMU DVD-ROM answers it.
const Bytes kInquiryAnswer = [] {
  // 8 header bytes plus the 28 characters give 36 bytes, the 0x24 allocation length in kInquiry.
  Bytes data = {0x05, 0x80, 0x05, 0x32, 0x1f, 0x00, 0x00, 0x00};
  const char text[] = "QEMU    QEMU DVD-ROM    2.5+";
  data.insert(data.end(), text, text + 28);
  return data;
}();
const Bytes kInquiry = {0x12, 0, 0, 0, 0x24, 0, 0, 0, 0, 0, 0, 0};
const Bytes kTestUnitReady = Bytes(12, 0);
const Bytes kReadModelInfo = {0xf3, 0x0e, 0x02, 0, 0, 0, 0, 0, 0, 0, 0, 0};
// Its 0x08 0x00 length bytes match the 0x800-byte transfer FlashChunkTheDriveDidNotTakeWholeFails
// sends.
const Bytes kWriteFlashBlock = {0xf3, 0x0f, 0x82, 0, 0x00, 0x01, 0x00, 0x00, 0x08, 0x00, 0, 0};
// Fixed-format sense, 18 bytes: code 0x70, key at byte 2, additional length 10 at byte 7, ASC at
// byte 12.
const Bytes kIllegalRequestSense = {0x70, 0, 0x05, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x20, 0x00, 0, 0, 0, 0};
const Bytes kUnitAttentionSense = {0x70, 0, 0x06, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x29, 0x00, 0, 0, 0, 0};

constexpr std::uint8_t kCheckCondition = 0x02;
// Fills the buffer before each test, so any byte still holding it was not written by the manager.
constexpr std::uint8_t kStaleByte = 0x5a;
constexpr OsError kInUse{.code = 16};
constexpr OsError kNoPermission{.code = 13};
// device_gone marks this error as the node having disappeared, as opposed to the plain refusals
// above.
constexpr OsError kGone{.code = 19, .device_gone = true};
constexpr std::string_view kManagerId = "ZEB Ondrel Test";
// The first drive's node as the system joins it to the device directory.
const std::string kNode0 = (std::filesystem::path("/dev") / "sg0").string();

// Adapter 0: an ATA host with a CD-ROM (sg0). Adapter 1: a virtio host with a disk
// (sg1, target 0), a CD-ROM (sg2, target 1) and a second LUN of it (sg3, unmapped).
class ManagerTest : public ::testing::Test {
 protected:
  // Hosts 0 and 2 become adapters 0 and 1, numbered by order rather than by host number; the
  // opener reads drives_ through a reference, which holds because drives_ and diagnostics_ are
  // declared before manager_ and so are constructed first.
  ManagerTest()
      : manager_(kManagerId,
                 DeviceMap({{"sg0", {0, 0, 0, 0}, DTYPE_CDROM, "ata_piix"},
                            {"sg1", {2, 0, 0, 0}, 0, "virtio_scsi"},
                            {"sg2", {2, 0, 1, 0}, DTYPE_CDROM, "virtio_scsi"},
                            {"sg3", {2, 0, 1, 1}, DTYPE_CDROM, "virtio_scsi"}}),
                 "/dev", std::make_unique<testing::ScriptedOpener>(drives_), diagnostics_) {
    // Marks the whole buffer with kStaleByte, like data left behind by earlier commands.
    buffer_.fill(kStaleByte);  // what earlier commands left in the data buffer
  }

  // Every command block points at the shared buffer_, so tests inspect results through Data.
  ExecScsiCmd Command(const Bytes& cdb, std::uint8_t direction, std::uint32_t length, std::uint8_t adapter = 0,
                      std::uint8_t target = 0) {
    return testing::CommandBlock(cdb, direction, length, buffer_.data(), adapter, target);
  }
  std::uint32_t Send(ExecScsiCmd& request) { return testing::SendCommand(manager_, request); }

  // Answers queue per drive, presumably one per command sent; at throws for a name not in drives_.
  void Answer(const std::string& drive, RecordedAnswer answer) { drives_.at(drive).answers.push_back(std::move(answer)); }

  Bytes Data(std::size_t from, std::size_t to) const { return Bytes(buffer_.begin() + from, buffer_.begin() + to); }
  // Copies the whole sense area, so bytes beyond what was written are compared too.
  static Bytes Sense(const ExecScsiCmd& r) { return Bytes(r.SenseArea, r.SenseArea + kSenseAreaLength); }

  // All four nodes start with an empty script, so their opens and sent commands can be counted
  // even for drives no test touches.
  std::map<std::string, DriveScript> drives_{{"sg0", {}}, {"sg1", {}}, {"sg2", {}}, {"sg3", {}}};
  std::ostringstream diagnostics_;
  Manager manager_;
  std::array<std::uint8_t, 65536> buffer_{};
};

// In the ASPI encoding, SS_COMP in the high byte and two adapters, one per host in the map, in the
// low byte.
TEST_F(ManagerTest, SupportInfoIsReadyWithOneAdapterPerHost) {
  EXPECT_EQ(manager_.SupportInfo(), 0x0102u);
}

// "ZEB Ondrel Test" is 15 characters, so the 16-byte identifier field ends with a space; adapter 2
// does not exist, and both the return value and SRB_Status report that.
TEST_F(ManagerTest, HostAdapterInquiryReportsTheSameTargetCountOnEveryAdapter) {
  for (std::uint8_t adapter : {0, 1}) {
    HaInquiry inquiry{};
    inquiry.SRB_Cmd = SC_HA_INQUIRY;
    inquiry.SRB_HaId = adapter;
    EXPECT_EQ(manager_.Send(&inquiry), SS_COMP);
    EXPECT_EQ(inquiry.SRB_Status, SS_COMP);
    EXPECT_EQ(inquiry.HA_Count, 2);
    EXPECT_EQ(reinterpret_cast<const std::uint8_t*>(&inquiry)[45], 2)
        << "byte 3 of HA_Unique, read by the program at block offset 45";
    EXPECT_EQ(std::string(inquiry.HA_ManagerId, inquiry.HA_ManagerId + 16), "ZEB Ondrel Test ");
  }
  HaInquiry missing{};
  missing.SRB_HaId = 2;
  EXPECT_EQ(manager_.Send(&missing), SS_INVALID_HA);
  EXPECT_EQ(missing.SRB_Status, SS_INVALID_HA);
}

// sg3, LUN 1 of the CD-ROM, is not mapped, so it answers SS_NO_DEVICE and leaves the type at 0xee
// like other unknown addresses; the disk reports type 0.
TEST_F(ManagerTest, DeviceTypeQueryAnswersFromTheMap) {
  struct Case {
    std::uint8_t adapter, target, lun, status, type;
  };
  for (const Case c : {Case{0, 0, 0, SS_COMP, DTYPE_CDROM}, Case{1, 0, 0, SS_COMP, 0}, Case{1, 1, 0, SS_COMP, DTYPE_CDROM},
                       Case{1, 1, 1, SS_NO_DEVICE, 0xee}, Case{1, 2, 0, SS_NO_DEVICE, 0xee},
                       Case{0, 1, 0, SS_NO_DEVICE, 0xee}, Case{2, 0, 0, SS_INVALID_HA, 0xee}}) {
    GetDevType query{};
    query.SRB_Cmd = SC_GET_DEV_TYPE;
    query.SRB_HaId = c.adapter;
    query.SRB_Target = c.target;
    query.SRB_Lun = c.lun;
    query.SRB_DeviceType = 0xee;
    EXPECT_EQ(manager_.Send(&query), c.status) << int(c.adapter) << ':' << int(c.target) << ':' << int(c.lun);
    EXPECT_EQ(query.SRB_Status, c.status);
    EXPECT_EQ(query.SRB_DeviceType, c.type);
  }
}

// On success the drive's bytes arrive unchanged, INQUIRY gets a one-minute timeout and nothing is
// written to diagnostics.
TEST_F(ManagerTest, GoodInquiryReturnsTheDrivesAnswer) {
  Answer("sg0", {{}, kInquiryAnswer, {}});
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);

  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Data(0, 36), kInquiryAnswer);
  EXPECT_EQ(Data(36, 37), Bytes{kStaleByte}) << "nothing beyond the transfer length is touched";
  ASSERT_EQ(drives_["sg0"].sent.size(), 1u);
  const auto& sent = drives_["sg0"].sent[0];
  EXPECT_EQ(sent.cdb, kInquiry);
  EXPECT_EQ(sent.direction, DataDirection::kIn);
  EXPECT_EQ(sent.length, 36u);
  EXPECT_EQ(sent.timeout, std::chrono::minutes(1));
  EXPECT_TRUE(diagnostics_.str().empty());
}

// The check condition means the 0xa5 bytes the system returned are no answer, so the manager
// zeroes the 84 bytes instead of passing them on.
TEST_F(ManagerTest, CheckConditionCopiesFixedSenseAndNoStaleDataPassesForAnAnswer) {
  // The system hands back the previous command's bytes with a residual of 0.
  Answer("sg2", {{.scsi_status = kCheckCondition}, Bytes(84, 0xa5),
                 kIllegalRequestSense});
  ExecScsiCmd request = Command(kReadModelInfo, SRB_DIR_IN, 84, 1, 1);

  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(Sense(request), kIllegalRequestSense);
  EXPECT_EQ(request.SenseArea[2] & 0x0f, 0x05);
  EXPECT_EQ(request.SRB_TargStat, STATUS_CHKCOND);
  EXPECT_THAT(Data(0, 84), Each(0));
}

// Descriptor sense (0x72) has the key at byte 1 and ASC at byte 2; the manager rewrites it in
// fixed form, key at byte 2 and ASC at byte 12.
TEST_F(ManagerTest, DescriptorSenseArrivesInTheFixedFieldsTheProgramReads) {
  Answer("sg0", {{.scsi_status = kCheckCondition}, {}, {0x72, 0x06, 0x29, 0x00, 0, 0, 0, 0}});
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0);

  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(Sense(request), kUnitAttentionSense);
}

// The earlier command's sense is left as it was, while the data buffer is still zeroed.
TEST_F(ManagerTest, TimeoutFailsWithoutInventingSense) {
  Answer("sg0", {{.delivery = Delivery::kTimedOut}, kInquiryAnswer, {}});
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);
  std::copy(kUnitAttentionSense.begin(), kUnitAttentionSense.end(), request.SenseArea);  // an earlier command's

  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(request.SRB_HaStat, HASTAT_TIMEOUT);
  EXPECT_EQ(Sense(request), kUnitAttentionSense);
  EXPECT_THAT(Data(0, 36), Each(0));
}

// Residual 6 of 36 marks bytes 30 to 35 as never sent, so they become zeros despite the 0xa5 the
// system left there.
TEST_F(ManagerTest, ShortTransferLeavesZerosWhereTheDriveSentNothing) {
  Bytes delivered(kInquiryAnswer.begin(), kInquiryAnswer.begin() + 30);
  delivered.resize(36, 0xa5);  // the tail holds whatever the system's buffer held
  Answer("sg0", {{.residual = 6}, delivered, {}});
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);

  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Data(0, 30), Bytes(kInquiryAnswer.begin(), kInquiryAnswer.begin() + 30));
  EXPECT_THAT(Data(30, 36), Each(0));
}

// A data-out residual fails the request; the outgoing buffer is left alone, and the flash write
// gets a three-minute timeout.
TEST_F(ManagerTest, FlashChunkTheDriveDidNotTakeWholeFails) {
  Answer("sg0", {{.residual = 0x100}, {}, {}});
  ExecScsiCmd request = Command(kWriteFlashBlock, SRB_DIR_OUT, 0x800);

  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(request.SRB_HaStat, HASTAT_DO_DU);
  EXPECT_THAT(Data(0, 0x800), Each(kStaleByte)) << "data sent out are the program's, never cleared";
  EXPECT_EQ(drives_["sg0"].sent.at(0).timeout, std::chrono::minutes(3));
}

// Three commands to sg0 and one to sg2 each open their node only once.
TEST_F(ManagerTest, DriveIsHeldFromItsFirstCommandOn) {
  for (int i = 0; i < 3; ++i) Answer("sg0", {{}, {}, {}});
  Answer("sg2", {{}, {}, {}});
  for (int i = 0; i < 3; ++i) {
    ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0);
    EXPECT_EQ(Send(request), SS_COMP);
  }
  ExecScsiCmd other = Command(kTestUnitReady, SRB_DIR_NONE, 0, 1, 1);
  EXPECT_EQ(Send(other), SS_COMP);

  EXPECT_EQ(drives_["sg0"].opens, 1);
  EXPECT_EQ(drives_["sg2"].opens, 1);
  EXPECT_EQ(drives_["sg1"].opens, 0) << "the disk is never opened";
}

// Each failed open is retried by the next command, yet only one line names the node and error
// number; diagnostics are cleared between cases.
TEST_F(ManagerTest, DriveThatCannotBeOpenedFailsWithOneLineNamingIt) {
  struct Case {
    OsError error;
    const char* says;
  };
  for (const Case c : {Case{kNoPermission, "error 13"}, Case{kInUse, "error 16"}}) {
    drives_["sg0"] = DriveScript{.open_error = c.error};
    diagnostics_.str("");
    for (int i = 0; i < 2; ++i) {
      ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);
      EXPECT_EQ(Send(request), SS_ERR);
      EXPECT_THAT(Data(0, 36), Each(0));
    }
    EXPECT_EQ(drives_["sg0"].opens, 2) << "a later command tries again";
    const std::string said = diagnostics_.str();
    EXPECT_THAT(said, HasSubstr(kNode0 + ' ' + c.says));
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
    EXPECT_TRUE(said.starts_with("wnaspi32: "));
  }
}

// The second command's device-gone error releases sg0, so the third opens again; that open fails
// as gone too, and a single line reports it.
TEST_F(ManagerTest, VanishedDeviceIsReportedAndLetGo) {
  Answer("sg0", {{}, {}, {}});
  Answer("sg0", {{.os_error = kGone}, {}, {}});
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0);
  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Send(request), SS_NO_DEVICE);

  drives_["sg0"].open_error = kGone;
  EXPECT_EQ(Send(request), SS_NO_DEVICE);
  EXPECT_EQ(drives_["sg0"].opens, 2);
  EXPECT_EQ(diagnostics_.str(), "wnaspi32: " + kNode0 + " has gone away\n");
}

// Every malformed request is refused before any node is opened; 0x01 is the ASPI posting flag, and
// CDB lengths of 0 and 17 are both refused.
TEST_F(ManagerTest, RequestsThatCannotBeSentAreRefusedAtOnce) {
  struct Case {
    const char* what;
    ExecScsiCmd request;
    std::uint8_t status;
  };
  ExecScsiCmd posting = Command(kInquiry, SRB_DIR_IN | 0x01, 36);
  ExecScsiCmd both_directions = Command(kInquiry, SRB_DIR_IN | SRB_DIR_OUT, 36);
  ExecScsiCmd no_buffer = Command(kInquiry, SRB_DIR_IN, 36);
  no_buffer.SRB_BufPointer = nullptr;
  ExecScsiCmd no_cdb = Command(kInquiry, SRB_DIR_IN, 36);
  no_cdb.SRB_CDBLen = 0;
  ExecScsiCmd long_cdb = Command(kInquiry, SRB_DIR_IN, 36);
  long_cdb.SRB_CDBLen = 17;
  ExecScsiCmd other_lun = Command(kInquiry, SRB_DIR_IN, 36, 1, 1);
  other_lun.SRB_Lun = 1;

  for (const Case& c : {Case{"unknown adapter", Command(kInquiry, SRB_DIR_IN, 36, 2, 0), SS_INVALID_HA},
                        Case{"unknown target", Command(kInquiry, SRB_DIR_IN, 36, 0, 1), SS_NO_DEVICE},
                        Case{"a disk", Command(kInquiry, SRB_DIR_IN, 36, 1, 0), SS_NO_DEVICE},
                        Case{"another LUN", other_lun, SS_NO_DEVICE}, Case{"posting", posting, SS_ERR},
                        Case{"both directions", both_directions, SS_ERR}, Case{"no buffer", no_buffer, SS_ERR},
                        Case{"no command bytes", no_cdb, SS_ERR}, Case{"too many command bytes", long_cdb, SS_ERR}}) {
    // A copy, because Send takes a non-const reference and c is const.
    ExecScsiCmd request = c.request;
    EXPECT_EQ(Send(request), c.status) << c.what;
  }
  ExecScsiCmd unknown = Command(kInquiry, SRB_DIR_IN, 36);
  unknown.SRB_Cmd = 0x7f;
  EXPECT_EQ(Send(unknown), SS_INVALID_CMD);

  for (const auto& [name, drive] : drives_) {
    EXPECT_EQ(drive.opens, 0) << name;
  }
}

}  // namespace
}  // namespace aspi::pass_through
