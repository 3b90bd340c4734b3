// The built wnaspi32.dll, loaded as the program loads it: from the current
// directory, its two entry points by their plain names.
#include <gtest/gtest.h>

#include "aspi/abi.h"
#include "loaded_manager.h"

namespace {

TEST(SptiLibrary, ExportsTheEntryPointsByNameAndAnswersAsAManager) {
  os::testing::LoadedManager manager(ONDREL_SPTI_LIBRARY, "ondrel-spti-library");
  ASSERT_NE(manager.get_support_info, nullptr);
  ASSERT_NE(manager.send_command, nullptr);

  // However many drives this machine has: the manager is ready, and it refuses an
  // adapter beyond them.
  const std::uint32_t info = manager.get_support_info();
  EXPECT_EQ(info >> 8, aspi::SS_COMP);
  aspi::HaInquiry inquiry{};
  inquiry.SRB_Cmd = aspi::SC_HA_INQUIRY;
  inquiry.SRB_HaId = static_cast<std::uint8_t>(info & 0xff);
  EXPECT_EQ(manager.send_command(&inquiry), aspi::SS_INVALID_HA);
  EXPECT_EQ(inquiry.SRB_Status, aspi::SS_INVALID_HA);
}

}  // namespace
