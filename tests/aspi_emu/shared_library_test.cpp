// The built wnaspi32.so, loaded the way the program loads a manager: by path, with
// its entry points resolved by name, configured from the file named in the
// environment.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "aspi/abi.h"
#include "emu/emulator.h"
#include "request.h"
#include "temp_file.h"

namespace emu_test {
namespace {

// Deleter for the unique_ptr below, so dlclose runs however the test leaves, including through a
// failed ASSERT after dlopen succeeded.
struct LibraryCloser {
  void operator()(void* handle) const { dlclose(handle); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

// Casts what dlsym finds to the caller's function-pointer type; an unexported name gives a null
// pointer, which the ASSERT_NE checks catch before anything is called.
template <class Function>
Function Resolve(void* library, const char* name) {
  return reinterpret_cast<Function>(dlsym(library, name));
}

TEST(SharedLibrary, AnswersThroughItsEntryPointsWithTheConfiguredDrive) {
  const TempFile config(R"({"adapters": [{"answers_inquiry": false},
                                         {"max_targets": 5, "devices": [{"target": 3, "revision": "B299"}]}]})");
  // The variable is set before the library is loaded, so it is in place whenever the library reads
  // it; the final 1 overwrites any value already in the environment.
  ASSERT_EQ(setenv("ONDREL_EMU_CONFIG", config.path().c_str(), 1), 0);
  // RTLD_NOW resolves every symbol at load time, so an unresolved dependency fails here with
  // dlerror's text rather than at the first call.
  const Library library(dlopen(ONDREL_EMU_LIBRARY, RTLD_NOW | RTLD_LOCAL));
  ASSERT_NE(library, nullptr) << dlerror();

  const auto get_support_info = Resolve<aspi::GetSupportInfoFn>(library.get(), aspi::kGetSupportInfoName);
  const auto send_command = Resolve<aspi::SendCommandFn>(library.get(), aspi::kSendCommandName);
  const auto instance = Resolve<emu::Emulator* (*)()>(library.get(), "OndrelEmuInstance");
  ASSERT_NE(get_support_info, nullptr);
  ASSERT_NE(send_command, nullptr);
  ASSERT_NE(instance, nullptr);
  // Nothing of the emulator's insides is exported.
  EXPECT_EQ(dlsym(library.get(), "_ZN3emu11ParseConfigESt17basic_string_viewIcSt11char_traitsIcEE"), nullptr);

  // Logging is switched on before any command so the INQUIRY below is recorded; the log later
  // holds exactly one entry, so neither the support-info call nor the adapter inquiry is logged.
  instance()->KeepLog();
  // In the ASPI encoding the high byte is SS_COMP and the low byte the adapter count, two here
  // from the config's two adapter entries.
  EXPECT_EQ(get_support_info(), 0x0102u);
  aspi::HaInquiry adapter{};
  adapter.SRB_Cmd = aspi::SC_HA_INQUIRY;
  adapter.SRB_HaId = 1;
  EXPECT_EQ(send_command(&adapter), aspi::SS_COMP);
  EXPECT_EQ(adapter.HA_Unique[aspi::kHaUniqueMaxTargets], 5);

  // Adapter 1, target 3 is the configured device, whose revision B299 fills the last four
  // identification bytes (32 to 35).
  Request inquiry(1, 3, InquiryCdb(), aspi::SRB_DIR_IN, 36);
  send_command(&inquiry.srb);
  ASSERT_EQ(inquiry.status(), aspi::SS_COMP);
  EXPECT_EQ(std::string(inquiry.buffer.begin() + 8, inquiry.buffer.begin() + 36),
            "ZEB     DVD-RW ZD-B16   B299");

  const auto log = instance()->Log();
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].target, 3);
  EXPECT_EQ(log[0].kind, emu::CommandKind::kInquiry);
}

}  // namespace
}  // namespace emu_test
