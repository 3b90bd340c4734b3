// The emulated ASPI manager for the tests that drive the real program's windows:
// the emulated drive from ONDREL_EMU_CONFIG behind the two entry points, and what
// the tests must see from outside the program's process, in the directory
// ONDREL_TEST_RECORD_DIR names:
//   programming   made when the drive is sent ProgramFlash
//   flash.bin     the drive's flash, written when the program lets go of the manager
//   programmed    "start length" of the last ProgramFlash the drive was sent
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "aspi/abi.h"
#include "emu/config_json.h"
#include "emu/emulator.h"

namespace {

std::string RecordFile(const char* name) {
  const char* directory = std::getenv("ONDREL_TEST_RECORD_DIR");
  return directory == nullptr ? std::string() : std::string(directory) + "/" + name;
}

std::uint32_t BigEndian32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

class RecordingDrive {
 public:
  RecordingDrive() : emulator_(emu::ManagerConfig(std::getenv("ONDREL_EMU_CONFIG"), std::cerr)) {
    emulator_.KeepLog();  // the ProgramFlash range comes from the log
  }
  RecordingDrive(const RecordingDrive&) = delete;
  RecordingDrive& operator=(const RecordingDrive&) = delete;

  // The program has let go of the manager (or the process ends).
  ~RecordingDrive() {
    if (RecordFile("").empty()) return;
    const std::vector<std::uint8_t> flash = emulator_.CommittedFlash(0, 0);
    std::ofstream(RecordFile("flash.bin"), std::ios::binary)
        .write(reinterpret_cast<const char*>(flash.data()), static_cast<std::streamsize>(flash.size()));
    for (const emu::LogEntry& entry : emulator_.Log()) {
      if (entry.kind != emu::CommandKind::kProgramFlash) continue;
      std::ofstream(RecordFile("programmed")) << BigEndian32(&entry.cdb[4]) << ' ' << BigEndian32(&entry.cdb[8]) << '\n';
    }
  }

  emu::Emulator& Emulator() { return emulator_; }

  void NoteProgramming(const void* request) {
    const auto* command = static_cast<const aspi::ExecScsiCmd*>(request);
    if (command->SRB_Cmd == aspi::SC_EXEC_SCSI_CMD && command->CDBByte[0] == 0xf3 && command->CDBByte[1] == 0x0f &&
        command->CDBByte[2] == 0x80 && !RecordFile("").empty()) {
      std::ofstream(RecordFile("programming")) << "ProgramFlash sent\n";
    }
  }

 private:
  emu::Emulator emulator_;
};

RecordingDrive& Instance() {
  static RecordingDrive drive;
  return drive;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) std::uint32_t GetASPI32SupportInfo() {
  return Instance().Emulator().GetSupportInfo();
}

__attribute__((visibility("default"))) std::uint32_t SendASPI32Command(void* request) {
  Instance().NoteProgramming(request);
  return Instance().Emulator().SendCommand(request);
}
}
