// A hundred updates in one process leave its memory where ten left it: nothing a
// run allocates outlives it (the program's state, the emulated drive, the transcript).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "update_drives.h"

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer runtime's count; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace reliability {
namespace {

// The bytes the process holds on the heap now (under AddressSanitizer, its allocator's count).
std::size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
#endif
}

// Far below what one run allocates (a transcript of some hundred lines, the drive's
// 2 MiB flash twice), far above the allocator's own bookkeeping.
constexpr std::size_t kAllowedGrowth = 256 * 1024;

// The default drive's whole update: the container in 27 chunks, the restart.
void UpdateOnce(const Json& scenario) {
  const RunResult result = sim::RunScenario(scenario);
  ASSERT_TRUE(SaysFlashOk(result));
}

TEST(Memory, HundredUpdatesInOneProcessLeaveItFlat) {
  const auto drive = std::ranges::find(UpdateDrives(), std::string("B container"), &UpdateDrive::name);
  ASSERT_NE(drive, UpdateDrives().end());
  const Json scenario = UpdateScenario(*drive, Json::array());
  std::size_t after_ten = 0;
  for (int run = 1; run <= 100; ++run) {
    UpdateOnce(scenario);
    if (run == 10) after_ten = HeapInUse();
  }
  const std::size_t after_hundred = HeapInUse();
  RecordProperty("heap_after_10", static_cast<int>(after_ten));
  RecordProperty("heap_after_100", static_cast<int>(after_hundred));
  EXPECT_LE(after_hundred, after_ten + kAllowedGrowth)
      << "the heap grew by " << (after_hundred - after_ten) << " bytes over 90 updates";
}

}  // namespace
}  // namespace reliability
