// What the program's start-up asks the manager: support info, host adapter
// inquiries and device types.
#include <gtest/gtest.h>

#include <array>

#include "aspi/abi.h"
#include "emu/config.h"
#include "emu/emulator.h"

namespace emu_test {
namespace {

// The program hands the discovery requests over in zeroed 256-byte blocks.
struct alignas(8) ScratchBlock {
  // The bytes start zeroed. The 8-byte alignment keeps the request structures cast over the array
  // properly aligned.
  std::array<std::uint8_t, 256> bytes{};
};

// The block is cleared first, so a previous answer cannot pass for this one. The status is
// returned as SendCommand gives it; the test reads the status the emulator wrote from byte 1 of
// the block.
std::uint32_t AdapterInquiry(emu::Emulator& emulator, std::uint8_t adapter, ScratchBlock& block) {
  block = {};
  auto* request = reinterpret_cast<aspi::HaInquiry*>(block.bytes.data());
  request->SRB_Cmd = aspi::SC_HA_INQUIRY;
  request->SRB_HaId = adapter;
  return emulator.SendCommand(request);
}

// Status and device type answered for one adapter and target.
std::pair<std::uint32_t, std::uint8_t> DeviceType(emu::Emulator& emulator, std::uint8_t adapter,
                                                  std::uint8_t target, std::uint8_t lun = 0) {
  // A fresh zeroed block for each query. The returned status must also have been written into the
  // request, which is checked here for every call.
  ScratchBlock block;
  auto* request = reinterpret_cast<aspi::GetDevType*>(block.bytes.data());
  request->SRB_Cmd = aspi::SC_GET_DEV_TYPE;
  request->SRB_HaId = adapter;
  request->SRB_Target = target;
  request->SRB_Lun = lun;
  const std::uint32_t status = emulator.SendCommand(request);
  EXPECT_EQ(status, request->SRB_Status);
  return {status, request->SRB_DeviceType};
}

// Two adapters: CD-ROM class devices at (0,1), (0,3), (1,0), a disk at (0,2);
// adapter 0 does not answer the inquiry.
emu::Config TwoAdapters() {
  emu::Config config;
  config.adapters.push_back(
      {.answers_inquiry = false,
       .max_targets = 4,
       .devices = {emu::DeviceConfig::Zeb(1), emu::DeviceConfig::Disk(2), emu::DeviceConfig::CdRom(3)}});
  // max_targets 0 does not hide the CD-ROM at target 0; the device type query still finds it.
  config.adapters.push_back({.max_targets = 0, .devices = {emu::DeviceConfig::CdRom(0)}});
  return config;
}

// The support word has the status in the high byte and the adapter count in the low byte. Default
// gives 0x0101, two adapters 0x0102, none 0x0100. With SS_ERR and a reported count of 3 it is
// 0x0403, so reported_adapter_count replaces the real count of 1.
TEST(SupportInfo, CarriesAdapterCountAndStatus) {
  EXPECT_EQ(emu::Emulator(emu::Config::Default()).GetSupportInfo(), 0x0101u);
  EXPECT_EQ(emu::Emulator(TwoAdapters()).GetSupportInfo(), 0x0102u);
  EXPECT_EQ(emu::Emulator(emu::Config{}).GetSupportInfo(), 0x0100u);

  emu::Config not_ready = emu::Config::Default();
  not_ready.support_status = aspi::SS_ERR;
  not_ready.reported_adapter_count = 3;
  EXPECT_EQ(emu::Emulator(not_ready).GetSupportInfo(), 0x0403u);
}

// The configured value must appear unchanged at byte 45, including 0 and 255. Byte 1 holds the
// status written into the block.
TEST(HostAdapterInquiry, ReportsMaxTargetsForAnyCount) {
  for (const std::uint8_t max_targets : {0, 1, 8, 16, 255}) {
    emu::Config config = emu::Config::Default();
    config.adapters[0].max_targets = max_targets;
    emu::Emulator emulator(config);
    ScratchBlock block;
    EXPECT_EQ(AdapterInquiry(emulator, 0, block), aspi::SS_COMP);
    EXPECT_EQ(block.bytes[1], aspi::SS_COMP);
    EXPECT_EQ(block.bytes[45], max_targets);  // HA_Unique[3]
  }
}

// Adapter 0 has devices but refuses the inquiry; adapter 1 answers with HA_Count 2; adapter 2 does
// not exist.
TEST(HostAdapterInquiry, SilentAndUnknownAdaptersFail) {
  emu::Emulator emulator(TwoAdapters());
  ScratchBlock block;
  EXPECT_EQ(AdapterInquiry(emulator, 0, block), aspi::SS_INVALID_HA);
  EXPECT_EQ(block.bytes[1], aspi::SS_INVALID_HA);
  EXPECT_EQ(AdapterInquiry(emulator, 1, block), aspi::SS_COMP);
  EXPECT_EQ(block.bytes[8], 2);  // HA_Count
  EXPECT_EQ(AdapterInquiry(emulator, 2, block), aspi::SS_INVALID_HA);
}

// ZEB and CD-ROM report type 5 and the disk type 0. Any other LUN, any empty target (even 200 on
// an adapter with max_targets 0) and any unknown adapter fail with the statuses listed.
TEST(DeviceTypeQuery, AnswersEveryConfiguredDeviceAndNothingElse) {
  emu::Emulator emulator(TwoAdapters());
  struct Case {
    std::uint8_t adapter, target, lun;
    std::uint32_t status;
    std::uint8_t type;
  };
  for (const Case& c : {Case{0, 0, 0, aspi::SS_NO_DEVICE, 0}, Case{0, 1, 0, aspi::SS_COMP, 5},
                        Case{0, 2, 0, aspi::SS_COMP, 0}, Case{0, 3, 0, aspi::SS_COMP, 5},
                        Case{0, 1, 1, aspi::SS_NO_DEVICE, 0}, Case{1, 0, 0, aspi::SS_COMP, 5},
                        Case{1, 200, 0, aspi::SS_NO_DEVICE, 0}, Case{2, 0, 0, aspi::SS_INVALID_HA, 0}}) {
    SCOPED_TRACE(testing::Message() << int{c.adapter} << "/" << int{c.target} << "/" << int{c.lun});
    const auto [status, type] = DeviceType(emulator, c.adapter, c.target, c.lun);
    EXPECT_EQ(status, c.status);
    EXPECT_EQ(type, c.type);
  }
}

// Only the fifth adapter has a device, at the highest target 255. Its peripheral_type 6 replaces
// the disk default.
TEST(DeviceTypeQuery, AnyPeripheralTypeAtAnyTarget) {
  emu::Config config;
  config.adapters.resize(5);
  emu::DeviceConfig scanner = emu::DeviceConfig::Disk(255);
  scanner.peripheral_type = 0x06;
  config.adapters[4].devices.push_back(scanner);
  emu::Emulator emulator(config);
  EXPECT_EQ(DeviceType(emulator, 4, 255), std::make_pair(std::uint32_t{aspi::SS_COMP}, std::uint8_t{6}));
}

// Request code 0x07 is unknown, and the status is also written into byte 1. A null request gets
// the same return value with nothing to write into.
TEST(Requests, UnknownRequestCodeIsInvalid) {
  emu::Emulator emulator(emu::Config::Default());
  ScratchBlock block;
  block.bytes[0] = 0x07;
  EXPECT_EQ(emulator.SendCommand(block.bytes.data()), aspi::SS_INVALID_CMD);
  EXPECT_EQ(block.bytes[1], aspi::SS_INVALID_CMD);
  EXPECT_EQ(emulator.SendCommand(nullptr), aspi::SS_INVALID_CMD);
}

}  // namespace
}  // namespace emu_test
