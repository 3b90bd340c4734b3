// The built wnaspi32.dll, loaded as the program loads it: from the current
// directory, its two entry points by their plain names.
#include <gtest/gtest.h>

#include <filesystem>

#include "aspi/abi.h"
#include "os/win32_system.h"
#include "working_directory.h"

namespace {

namespace fs = std::filesystem;

TEST(SptiLibrary, ExportsTheEntryPointsByNameAndAnswersAsAManager) {
  const fs::path library = fs::absolute(ONDREL_SPTI_LIBRARY);
  const os::testing::WorkingDirectory directory("ondrel-spti-library");
  fs::copy_file(library, directory.Path() / "wnaspi32.dll");

  os::Win32System system;
  os::LibraryHandle const loaded = system.LoadLibrary(".\\wnaspi32.dll");
  ASSERT_NE(loaded, nullptr);
  const auto get_support_info =
      reinterpret_cast<aspi::GetSupportInfoFn>(system.GetProcAddress(loaded, aspi::kGetSupportInfoName));
  const auto send_command =
      reinterpret_cast<aspi::SendCommandFn>(system.GetProcAddress(loaded, aspi::kSendCommandName));
  ASSERT_NE(get_support_info, nullptr);
  ASSERT_NE(send_command, nullptr);

  // However many drives this machine has: the manager is ready, and it refuses an
  // adapter beyond them.
  const std::uint32_t info = get_support_info();
  EXPECT_EQ(info >> 8, aspi::SS_COMP);
  aspi::HaInquiry inquiry{};
  inquiry.SRB_Cmd = aspi::SC_HA_INQUIRY;
  inquiry.SRB_HaId = static_cast<std::uint8_t>(info & 0xff);
  EXPECT_EQ(send_command(&inquiry), aspi::SS_INVALID_HA);
  EXPECT_EQ(inquiry.SRB_Status, aspi::SS_INVALID_HA);

  system.FreeLibrary(loaded);
}

}  // namespace
