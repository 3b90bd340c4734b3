// The in-process binding hands out plain entry points that reach the bound emulator.
#include "emu/in_process.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "emu/config.h"
#include "request.h"

namespace emu_test {
namespace {

// While a binding is alive, the plain entry points reach its emulator: a reported count of 4 gives
// 0x0104, and the command is logged there. A second binding then throws std::logic_error. Once the
// first binding is gone, a new one may bind another emulator.
TEST(InProcessBinding, EntryPointsReachTheBoundEmulatorOneAtATime) {
  emu::Config config = emu::Config::Default();
  config.reported_adapter_count = 4;
  emu::Emulator emulator(config);
  emulator.KeepLog();
  {
    const emu::InProcessBinding binding(emulator);
    EXPECT_EQ(emu::InProcessBinding::GetSupportInfo()(), 0x0104u);
    Request inquiry(0, 0, InquiryCdb(), aspi::SRB_DIR_IN, 36);
    EXPECT_EQ(emu::InProcessBinding::SendCommand()(&inquiry.srb), aspi::SS_COMP);
    EXPECT_EQ(emulator.Log().size(), 1u);

    emu::Emulator other(emu::Config::Default());
    EXPECT_THROW(emu::InProcessBinding{other}, std::logic_error);
  }
  emu::Emulator next(emu::Config::Default());
  const emu::InProcessBinding rebound(next);
  EXPECT_EQ(emu::InProcessBinding::GetSupportInfo()(), 0x0101u);
}

}  // namespace
}  // namespace emu_test
