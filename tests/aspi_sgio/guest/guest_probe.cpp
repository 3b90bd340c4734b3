// Runs inside the test guest, statically linked with the SG_IO manager: finds the
// drives through the two entry points the way the program does, sends each drive
// INQUIRY, TEST UNIT READY and a vendor command, and prints one line per result.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "aspi/abi.h"
#include "aspi/pass_through/device_map.h"
#include "aspi/sgio/sysfs_discovery.h"

namespace {

struct Drive {
  std::uint8_t adapter;
  std::uint8_t target;
};

std::array<std::uint8_t, 65536> data_buffer;

std::string Printable(const std::uint8_t* bytes, std::size_t length) {
  std::string text(bytes, bytes + length);
  std::replace_if(text.begin(), text.end(), [](char c) { return c < 0x20 || c > 0x7e; }, '.');
  return text;
}

std::vector<Drive> FindDrives() {
  const std::uint32_t info = GetASPI32SupportInfo();
  const unsigned adapters = info & 0xff;
  std::printf("support status %u adapters %u\n", (info >> 8) & 0xff, adapters);

  unsigned max_targets = 8;
  for (unsigned a = 0; a < adapters; ++a) {
    aspi::HaInquiry inquiry{};
    inquiry.SRB_Cmd = aspi::SC_HA_INQUIRY;
    inquiry.SRB_HaId = static_cast<std::uint8_t>(a);
    const std::uint32_t status = SendASPI32Command(&inquiry);
    const unsigned targets = inquiry.HA_Unique[aspi::kHaUniqueMaxTargets];
    if (status == aspi::SS_COMP) max_targets = targets == 0 ? 8 : targets;
    std::printf("adapter %u status %u targets %u manager \"%s\" identifier \"%s\"\n", a, status, targets,
                Printable(inquiry.HA_ManagerId, 16).c_str(), Printable(inquiry.HA_Identifier, 16).c_str());
  }

  std::vector<Drive> drives;
  for (unsigned a = 0; a < adapters; ++a) {
    for (unsigned t = 0; t < max_targets; ++t) {
      aspi::GetDevType query{};
      query.SRB_Cmd = aspi::SC_GET_DEV_TYPE;
      query.SRB_HaId = static_cast<std::uint8_t>(a);
      query.SRB_Target = static_cast<std::uint8_t>(t);
      if (SendASPI32Command(&query) != aspi::SS_COMP) continue;
      std::printf("device %u:%u type %u\n", a, t, query.SRB_DeviceType);
      if (query.SRB_DeviceType == aspi::DTYPE_CDROM) drives.push_back({query.SRB_HaId, query.SRB_Target});
    }
  }
  return drives;
}

// One command the way the program builds it: a 12-byte CDB, the shared buffer, 18 sense bytes.
aspi::ExecScsiCmd Execute(const Drive& drive, std::array<std::uint8_t, 12> cdb, std::uint8_t direction,
                          std::uint32_t length) {
  aspi::ExecScsiCmd request{};
  request.SRB_Cmd = aspi::SC_EXEC_SCSI_CMD;
  request.SRB_HaId = drive.adapter;
  request.SRB_Target = drive.target;
  request.SRB_Flags = direction;
  request.SRB_BufLen = length;
  request.SRB_BufPointer = data_buffer.data();
  request.SRB_SenseLen = aspi::kSenseAreaLength;
  request.SRB_CDBLen = 12;
  std::copy(cdb.begin(), cdb.end(), request.CDBByte);
  SendASPI32Command(&request);
  return request;
}

std::string Outcome(const aspi::ExecScsiCmd& request) {
  const std::uint8_t status = request.SRB_Status;
  char text[64];
  if (status == aspi::SS_COMP) {
    std::snprintf(text, sizeof text, "status %u", status);
  } else {
    std::snprintf(text, sizeof text, "status %u sense %02x/%02x/%02x", status, request.SenseArea[2] & 0x0f,
                  request.SenseArea[12], request.SenseArea[13]);
  }
  return text;
}

void ProbeDrive(const Drive& drive) {
  const aspi::ExecScsiCmd inquiry = Execute(drive, {0x12, 0, 0, 0, 0x24}, aspi::SRB_DIR_IN, 36);
  std::printf("drive %u:%u inquiry %s \"%s\"\n", drive.adapter, drive.target, Outcome(inquiry).c_str(),
              Printable(data_buffer.data() + 8, 28).c_str());

  // A drive reports a pending unit attention once, as a real one does after a reset.
  aspi::ExecScsiCmd ready{};
  for (int attempt = 0; attempt < 3; ++attempt) {
    ready = Execute(drive, {0x00}, aspi::SRB_DIR_NONE, 0);
    if (ready.SRB_Status == aspi::SS_COMP || (ready.SenseArea[2] & 0x0f) != 0x06) break;
  }
  std::printf("drive %u:%u test-unit-ready %s\n", drive.adapter, drive.target, Outcome(ready).c_str());

  // ReadModelInfo: a ZEB vendor command that other drives refuse; the buffer still
  // holds the INQUIRY answer, which must not come back as this command's data.
  const aspi::ExecScsiCmd vendor = Execute(drive, {0xf3, 0x0e, 0x02}, aspi::SRB_DIR_IN, 84);
  const bool zeroed = std::all_of(data_buffer.begin(), data_buffer.begin() + 84, [](std::uint8_t b) { return b == 0; });
  std::printf("drive %u:%u vendor-command %s buffer %s\n", drive.adapter, drive.target, Outcome(vendor).c_str(),
              zeroed ? "zeroed" : "holds stale bytes");
}

void PrintDrives(const char* what, const std::vector<Drive>& drives) {
  std::printf("%s", what);
  for (const Drive& drive : drives) std::printf(" %u:%u", drive.adapter, drive.target);
  std::printf("\n");
}

}  // namespace

int main() {
  const std::vector<Drive> drives = FindDrives();
  PrintDrives("drives", drives);
  for (const Drive& drive : drives) ProbeDrive(drive);

  // A second discovery from scratch numbers the drives the same way.
  const aspi::pass_through::DeviceMap again(aspi::sgio::ReadScsiGenericDevices("/sys"));
  std::vector<Drive> rediscovered;
  for (const auto& mapped : again.Devices()) {
    if (mapped.device.peripheral_type == aspi::DTYPE_CDROM) rediscovered.push_back({mapped.adapter, mapped.target});
  }
  PrintDrives("rediscovered", rediscovered);
  return 0;
}
