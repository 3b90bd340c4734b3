/*
 * Builds what the program tests start from: an emulated machine whose fake system offers the
 * emulator's two ASPI entry points under kManagerPath, sample packages with a rewritten version
 * text, and one-adapter machine configurations. ProgramTest makes the machine lazily in Prepare,
 * so config and manager_present must be set before the first Prepare or Start. Start then views
 * package_files as a firmware package and hands the machine's fake system, the headless backend
 * and the options to app::StartProgram.
 */
#include "program_fixture.h"

#include <algorithm>

#include "aspi/abi.h"
#include "package/layout.h"
#include "sample_package.h"

namespace app_test {

EmulatedMachine::EmulatedMachine(const emu::Config& config, bool manager_present) : emulator(config) {
  // KeepLog runs before the early return, so the emulator records its log whether or not the
  // library is registered.
  emulator.KeepLog();
  if (!manager_present) return;
  system.AddLibrary(kManagerPath,
                    {{aspi::kGetSupportInfoName, os::FakeSystem::Symbol(emu::InProcessBinding::GetSupportInfo())},
                     {aspi::kSendCommandName, os::FakeSystem::Symbol(emu::InProcessBinding::SendCommand())}});
}

firmware::PackageFiles PackageWithVersion(std::string_view version_text) {
  firmware::PackageFiles files = firmware::SamplePackage();
  const auto field = files.record.begin() + package::kVersionTextOffset;
  // The whole field is zeroed before the copy, so a shorter text is padded with zeros: "B361"
  // fills 4 bytes and the rest stay 0, and "" leaves the field all zero. version_text must fit in
  // kVersionTextSize bytes.
  std::fill_n(field, package::kVersionTextSize, std::uint8_t{0});
  std::copy(version_text.begin(), version_text.end(), field);
  return files;
}

package::FirmwarePackage ViewOf(const firmware::PackageFiles& files) {
  // Each part is passed with its fixed layout size, not the size of its vector.
  return package::FirmwarePackage(package::RecordBytes(files.record.data(), package::kRecordSize),
                                  package::RawImageBytes(files.raw.data(), package::kRawImageSize),
                                  package::ContainerImageBytes(files.container.data(),
                                                               package::kContainerImageSize));
}

emu::DeviceConfig ZebDrive(std::uint8_t target, std::uint8_t model_letter) {
  // Starts from the stock ZEB device at the given target and changes only the model letter.
  emu::DeviceConfig drive = emu::DeviceConfig::Zeb(target);
  drive.zeb->model_letter = model_letter;
  return drive;
}

emu::Config Machine(std::vector<emu::DeviceConfig> devices) {
  emu::Config machine_config;
  machine_config.adapters.push_back({.devices = std::move(devices)});
  return machine_config;
}

EmulatedMachine& ProgramTest::Prepare() {
  // The machine is made only once, so changes to config or manager_present after that have no
  // effect until machine is reset.
  if (!machine) machine = std::make_unique<EmulatedMachine>(config, manager_present);
  return *machine;
}

int ProgramTest::Start(const std::function<void(app::Program&)>& created,
                       const std::function<void(app::Program&)>& ended) {
  // Prepare keeps a machine made by an earlier Prepare, so a test may set up the fake system
  // before starting.
  Prepare();
  package::FirmwarePackage package = ViewOf(package_files);
  app::StartOptions options;
  options.configure_transport = configure_transport;
  options.on_windows_created = created;
  options.on_loop_ended = ended;
  return app::StartProgram(machine->system, backend, package, options);
}

void ProgramTest::AcceptThen(app::Program& program, std::function<void()> then) {
  // Both times are relative to the backend's clock at this call: the agreement's OK is clicked 100
  // later, and then runs 100 after that. program is captured by reference, so it must outlive both
  // events.
  backend.At(backend.Now() + 100, [&program] { program.FlashUpdater->btnOk.UserClick(); });
  backend.At(backend.Now() + 200, std::move(then));
}

}  // namespace app_test
