// The SPTI manager driven through its Windows seam with recorded answers: which
// drives it finds, what reaches IOCTL_SCSI_PASS_THROUGH_DIRECT, the exclusive
// lock, and how the answers reach the request block.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "aspi/abi.h"
#include "aspi/spti/spti_manager.h"
#include "manager_testing.h"
#include "recorded_devices.h"

namespace aspi::spti {
namespace {

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::Address;
using testing::Bytes;
using testing::RecordedAnswer;
using testing::RecordedDevice;

const Bytes kInquiry = {0x12, 0, 0, 0, 0x24, 0, 0, 0, 0, 0, 0, 0};
const Bytes kTestUnitReady = Bytes(12, 0);
const Bytes kWriteFlashBlock = {0xf3, 0x0f, 0x82, 0, 0x00, 0x01, 0x00, 0x00, 0x80, 0x00, 0, 0};
const Bytes kProgramFlash = {0xf3, 0x0f, 0x80, 0, 0, 0, 0, 0, 0, 0x0d, 0x73, 0x4e};
// The 8 header bytes plus the 28 characters of text make 36, the allocation length asked for in
// kInquiry.
const Bytes kInquiryAnswer = [] {
  Bytes data = {0x05, 0x80, 0x05, 0x32, 0x1f, 0x00, 0x00, 0x00};
  const char text[] = "ZEB     DVD-RW ZD-B16   B360";
  data.insert(data.end(), text, text + 28);
  return data;
}();
const Bytes kNotReadySense = {0x70, 0, 0x02, 0, 0, 0, 0, 0x0a, 0, 0, 0, 0, 0x3a, 0x00, 0, 0, 0, 0};
// The buffer is filled with this byte, so bytes a command never touched can be told from bytes it
// wrote or cleared.
constexpr std::uint8_t kStaleByte = 0x5a;

// CdRom0 on port 1; CdRom1 missing (a removed drive); CdRom2 and CdRom4 on port 0,
// targets 3 and 1; CdRom3 that cannot tell its address.
class SptiManagerTest : public ::testing::Test {
 protected:
  // The map is filled before the manager is made, so the drives it finds are these four; CdRom1
  // has no entry and so does not exist.
  SptiManagerTest() {
    devices_["\\\\.\\CdRom0"].address = Address(1, 0, 0);
    devices_["\\\\.\\CdRom2"].address = Address(0, 0, 3);
    devices_["\\\\.\\CdRom3"].address = std::nullopt;
    devices_["\\\\.\\CdRom4"].address = Address(0, 0, 1);
    manager_ = MakeManager(recorded_, diagnostics_);
    buffer_.fill(kStaleByte);
  }

  ExecScsiCmd Command(const Bytes& cdb, std::uint8_t direction, std::uint32_t length, std::uint8_t adapter = 0,
                      std::uint8_t target = 0) {
    return pass_through::testing::CommandBlock(cdb, direction, length, buffer_.data(), adapter, target);
  }
  std::uint32_t Send(ExecScsiCmd& request) { return pass_through::testing::SendCommand(*manager_, request); }

  // at throws for a name the fixture never set up.
  RecordedDevice& Drive(const char* name) { return devices_.at(std::string("\\\\.\\") + name); }
  Bytes Data(std::size_t from, std::size_t to) const { return Bytes(buffer_.begin() + from, buffer_.begin() + to); }

  std::map<std::string, RecordedDevice> devices_;
  testing::RecordedDevices recorded_{devices_};
  std::ostringstream diagnostics_;
  std::unique_ptr<pass_through::Manager> manager_;
  std::array<std::uint8_t, 65536> buffer_{};
};

TEST_F(SptiManagerTest, PortsBecomeAdaptersAndTargetsFollowTheirAddresses) {
  // The low byte holds two adapters, from ports 0 and 1, with the status in the byte above, as the
  // library test reads it.
  EXPECT_EQ(manager_->SupportInfo(), 0x0102u);
  struct Case {
    std::uint8_t adapter, target, status, type;
  };
  // Targets are numbered in order of SCSI target id within a port: on adapter 0, target 0 is
  // CdRom4 (id 1) and target 1 is CdRom2 (id 3), so target 2 has no device. On failure the device
  // type keeps its 0xee.
  for (const Case c : {Case{0, 0, SS_COMP, DTYPE_CDROM}, Case{0, 1, SS_COMP, DTYPE_CDROM},
                       Case{1, 0, SS_COMP, DTYPE_CDROM}, Case{0, 2, SS_NO_DEVICE, 0xee},
                       Case{2, 0, SS_INVALID_HA, 0xee}}) {
    GetDevType query{};
    query.SRB_Cmd = SC_GET_DEV_TYPE;
    query.SRB_HaId = c.adapter;
    query.SRB_Target = c.target;
    query.SRB_DeviceType = 0xee;
    EXPECT_EQ(manager_->Send(&query), c.status) << int(c.adapter) << ':' << int(c.target);
    EXPECT_EQ(query.SRB_DeviceType, c.type);
  }
  // Discovery only asks for addresses, with no access that a user might lack.
  for (const char* name : {"CdRom0", "CdRom2", "CdRom3", "CdRom4"}) {
    EXPECT_THAT(Drive(name).opens, ElementsAre(DeviceSystem::Access::kQuery)) << name;
    EXPECT_EQ(Drive(name).open_handles, 0) << name;
  }
  // Windows error 1 is the ERROR_INVALID_FUNCTION that the recorded handle returns when a device
  // has no address.
  EXPECT_EQ(diagnostics_.str(), "wnaspi32: \\\\.\\CdRom3 tells no SCSI address (Windows error 1) and is left out\n");

  HaInquiry inquiry{};
  inquiry.SRB_Cmd = SC_HA_INQUIRY;
  EXPECT_EQ(manager_->Send(&inquiry), SS_COMP);
  EXPECT_EQ(std::string(inquiry.HA_ManagerId, inquiry.HA_ManagerId + 16), "ZEB Ondrel SPTI ");
  EXPECT_EQ(std::string(inquiry.HA_Identifier, inquiry.HA_Identifier + 6), "port 0");
}

TEST_F(SptiManagerTest, InquiryGoesThroughPassThroughAndItsAnswerReachesTheBuffer) {
  // Adapter 0, target 0: CdRom4 (port 0, target id 1).
  Drive("CdRom4").answers.push_back({.data = kInquiryAnswer});
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);

  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Data(0, 36), kInquiryAnswer);
  // Byte 36 keeps its stale value: only the 36 bytes requested were written.
  EXPECT_EQ(Data(36, 37), Bytes{kStaleByte});
  ASSERT_EQ(Drive("CdRom4").sent.size(), 1u);
  const auto& sent = Drive("CdRom4").sent[0];
  EXPECT_EQ(sent.cdb, kInquiry);
  EXPECT_EQ(sent.sptd.Length, sizeof(SCSI_PASS_THROUGH_DIRECT));
  EXPECT_EQ(sent.sptd.DataIn, SCSI_IOCTL_DATA_IN);
  EXPECT_EQ(sent.sptd.DataTransferLength, 36u);
  EXPECT_EQ(sent.sptd.DataBuffer, buffer_.data()) << "the data move straight into the program's buffer";
  // Ordinary commands get 60 seconds; the flash test below expects 180 and 480.
  EXPECT_EQ(sent.sptd.TimeOutValue, 60u);
  EXPECT_GE(sent.sptd.SenseInfoLength, 18u);
  // The sense area lies after the request structure in the same buffer, as the recorded handle
  // checks.
  EXPECT_GE(sent.sptd.SenseInfoOffset, sizeof(SCSI_PASS_THROUGH_DIRECT));
}

TEST_F(SptiManagerTest, DriveIsOpenedForCommandsAndLockedForThisProgramOnce) {
  for (int i = 0; i < 3; ++i) Drive("CdRom0").answers.push_back({});
  for (int i = 0; i < 3; ++i) {
    ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0, 1, 0);
    EXPECT_EQ(Send(request), SS_COMP);
  }
  const RecordedDevice& drive = Drive("CdRom0");
  // One query open made at discovery, then one command open kept for all three commands, with the
  // lock taken once.
  EXPECT_THAT(drive.opens, ElementsAre(DeviceSystem::Access::kQuery, DeviceSystem::Access::kCommands));
  EXPECT_EQ(drive.open_handles, 1) << "held from its first command on";
  ASSERT_EQ(drive.locks.size(), 1u);
  EXPECT_EQ(drive.locks[0].request_type, kExclusiveAccessLockDevice);
  EXPECT_EQ(drive.locks[0].flags, kCdromLockIgnoreVolume);
  EXPECT_STREQ(drive.locks[0].caller_name, "ZEB Ondrel");
  EXPECT_EQ(drive.sent.at(0).sptd.DataIn, SCSI_IOCTL_DATA_UNSPECIFIED);
  EXPECT_EQ(drive.sent.at(0).sptd.DataTransferLength, 0u);
  EXPECT_TRUE(Drive("CdRom4").sent.empty());

  manager_.reset();
  EXPECT_EQ(drive.open_handles, 0) << "unloading the manager lets go of the drive and its lock";
}

TEST_F(SptiManagerTest, DriveThatAnotherProgramHoldsIsNotUsedAndTriedAgainLater) {
  RecordedDevice& drive = Drive("CdRom0");
  drive.lock_error = ERROR_ACCESS_DENIED;
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36, 1, 0);
  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(Send(request), SS_ERR);
  // The buffer was filled with kStaleByte, so these zeros show that the manager clears the data-in
  // area even when the command never reaches the drive.
  EXPECT_THAT(Data(0, 36), Each(0));
  EXPECT_TRUE(drive.sent.empty()) << "no command reaches a drive this program does not hold";
  EXPECT_EQ(drive.open_handles, 0);
  // Every lock attempt is logged, failed ones included, so two means each command tried again;
  // open_handles of 0 means the handle was closed after each refusal.
  EXPECT_EQ(drive.locks.size(), 2u) << "a later command tries again";
  EXPECT_THAT(diagnostics_.str(), HasSubstr("\\\\.\\CdRom0 is in use by another program"));

  drive.lock_error = 0;
  drive.answers.push_back({.data = kInquiryAnswer});
  EXPECT_EQ(Send(request), SS_COMP);
}

TEST_F(SptiManagerTest, DriverWithoutExclusiveAccessIsUsedAsItIs) {
  RecordedDevice& drive = Drive("CdRom0");
  // A lock refused with ERROR_INVALID_FUNCTION does not stop the command.
  drive.lock_error = ERROR_INVALID_FUNCTION;
  drive.answers.push_back({});
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0, 1, 0);
  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(drive.sent.size(), 1u);
}

TEST_F(SptiManagerTest, UserWithoutAdministratorRightsIsToldWhatToDo) {
  // The manager was made in the constructor, before this line, so discovery's query open is not
  // affected; only the open for commands fails.
  Drive("CdRom0").open_error = ERROR_ACCESS_DENIED;
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0, 1, 0);
  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_THAT(diagnostics_.str(), HasSubstr("\\\\.\\CdRom0 cannot be opened for reading and writing; run the "
                                            "program as an administrator"));
}

TEST_F(SptiManagerTest, CheckConditionBringsTheSenseIntoTheBlock) {
  Drive("CdRom4").answers.push_back({.scsi_status = STATUS_CHKCOND, .transferred = 0, .sense = kNotReadySense});
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0);
  EXPECT_EQ(Send(request), SS_ERR);
  EXPECT_EQ(request.SRB_TargStat, STATUS_CHKCOND);
  EXPECT_EQ(Bytes(request.SenseArea, request.SenseArea + kSenseAreaLength), kNotReadySense);
}

TEST_F(SptiManagerTest, FlashCommandsGetTheirLongTimeoutsAndAChunkTakenInPartFails) {
  RecordedDevice& drive = Drive("CdRom4");
  // The first answer takes 0x7000 of the 0x8000 bytes, a short data-out and so HASTAT_DO_DU; the
  // second answers the program command.
  drive.answers.push_back({.transferred = 0x7000});
  drive.answers.push_back({});
  ExecScsiCmd chunk = Command(kWriteFlashBlock, SRB_DIR_OUT, 0x8000);
  EXPECT_EQ(Send(chunk), SS_ERR);
  EXPECT_EQ(chunk.SRB_HaStat, HASTAT_DO_DU);
  EXPECT_THAT(Data(0, 0x8000), Each(kStaleByte)) << "data sent out are the program's, never cleared";
  ExecScsiCmd program = Command(kProgramFlash, SRB_DIR_NONE, 0);
  EXPECT_EQ(Send(program), SS_COMP);

  EXPECT_EQ(drive.sent.at(0).sptd.DataIn, SCSI_IOCTL_DATA_OUT);
  EXPECT_EQ(drive.sent.at(0).sptd.DataTransferLength, 0x8000u);
  // Timeouts are in seconds: 180 for a flash block, 480 for programming the flash.
  EXPECT_EQ(drive.sent.at(0).sptd.TimeOutValue, 180u);
  EXPECT_EQ(drive.sent.at(1).sptd.TimeOutValue, 480u);
}

TEST_F(SptiManagerTest, ShortReadLeavesZerosWhereTheDriveSentNothing) {
  Bytes delivered(kInquiryAnswer.begin(), kInquiryAnswer.begin() + 30);
  // The recorded data fill all 36 bytes, with 0xa5 after byte 30, but transferred says 30, so the
  // zeros expected in bytes 30 to 35 are the manager's own.
  delivered.resize(36, 0xa5);
  Drive("CdRom4").answers.push_back({.transferred = 30, .data = delivered});
  ExecScsiCmd request = Command(kInquiry, SRB_DIR_IN, 36);
  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Data(0, 30), Bytes(kInquiryAnswer.begin(), kInquiryAnswer.begin() + 30));
  EXPECT_THAT(Data(30, 36), Each(0));
}

TEST_F(SptiManagerTest, RemovedDriveIsLetGoOfAndReportedOnce) {
  RecordedDevice& drive = Drive("CdRom4");
  drive.answers.push_back({});
  drive.answers.push_back({.error = 433});  // ERROR_NO_SUCH_DEVICE
  ExecScsiCmd request = Command(kTestUnitReady, SRB_DIR_NONE, 0);
  EXPECT_EQ(Send(request), SS_COMP);
  EXPECT_EQ(Send(request), SS_NO_DEVICE);
  EXPECT_EQ(drive.open_handles, 0);
  // The third command makes the manager open the drive again; that fails as well and still gives
  // SS_NO_DEVICE.
  drive.open_error = ERROR_FILE_NOT_FOUND;
  EXPECT_EQ(Send(request), SS_NO_DEVICE);
  // The first and last occurrences are the same, so the message appears at most once; the next
  // check shows that it does appear.
  EXPECT_EQ(diagnostics_.str().find("CdRom4 has gone away"), diagnostics_.str().rfind("CdRom4 has gone away"));
  EXPECT_THAT(diagnostics_.str(), HasSubstr("\\\\.\\CdRom4 has gone away\n"));
}

}  // namespace
}  // namespace aspi::spti
