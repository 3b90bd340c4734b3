#include "demo_system.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The demo runs the whole update, restart question included, on a real desktop:
// the restart is announced and reported as done, and nothing else happens.
TEST(DemoSystem, AnnouncesTheRestartInsteadOfDoingIt) {
  std::ostringstream out;
  app::DemoSystem system(out);
  EXPECT_TRUE(system.EnableShutdownPrivilege());
  EXPECT_TRUE(system.RequestRestart());
  EXPECT_NE(out.str().find("would restart"), std::string::npos);
  EXPECT_EQ(system.AspiLibraryName(), "wnaspi32.so") << "otherwise the Linux system";
}

}  // namespace
