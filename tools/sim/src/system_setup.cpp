/*
 * Fills a fake system from a scenario's OS setup: version, directories, the listed files, an
 * optional running instance, the shutdown and restart results, and last the ASPI manager library,
 * whose two entry points come from the command tap. Listed bare file names are placed in the
 * current directory, while names holding a separator are kept as given.
 */
#include "system_setup.h"

#include "app/texts.h"
#include "aspi/abi.h"
#include "command_tap.h"

namespace sim {
namespace {

std::string InDirectory(const os::FakeSystem& system, const std::string& directory,
                        const std::string& name) {
  // With separator "/", directory "." and name "x" give "./x".
  return directory + system.path_separator + name;
}

// The run's manager by the path the program loads it from on this system; in the
// current directory it is also the file a later deletion finds by full path.
void PlaceManager(const OsSetup& setup, const CommandTap& tap, os::FakeSystem& system) {
  // The program's lookups of either name find the tap's functions.
  const os::FakeSystem::Symbols entry_points{
      {aspi::kGetSupportInfoName, os::FakeSystem::Symbol(tap.GetSupportInfo())},
      {aspi::kSendCommandName, os::FakeSystem::Symbol(CommandTap::SendCommand())}};
  const std::string& name = system.aspi_library_name;
  switch (setup.aspi_library) {
    case LibraryPlace::kCurrentDirectory:
      // The library is registered under "." plus the name, the relative path the transport loads
      // from on systems that do not use the system directory.
      system.AddLibrary(InDirectory(system, ".", name), entry_points);
      system.files.insert(InDirectory(system, setup.current_directory, name));
      return;
    case LibraryPlace::kSystemDirectory:
      // Only the library is registered here; no file entry is added for it.
      system.AddLibrary(InDirectory(system, setup.system_directory, name), entry_points);
      return;
    // No library is registered under any path.
    case LibraryPlace::kNowhere:
      return;
  }
}

}  // namespace

void SetUpSystem(const OsSetup& setup, const CommandTap& tap, os::FakeSystem& system) {
  system.version = setup.version;
  system.current_directory = setup.current_directory;
  system.system_directory = setup.system_directory;
  for (const std::string& file : setup.files) {
    // A name without the separator counts as bare: "a.ini" becomes the current directory, the
    // separator and "a.ini", while a name containing the separator goes in unchanged.
    const bool bare_name = file.find(system.path_separator) == std::string::npos;
    system.files.insert(bare_name ? InDirectory(system, setup.current_directory, file) : file);
  }
  // A second start looks for a running instance by this title.
  if (setup.running_instance) system.running_instance_title = app::texts::kApplicationTitle;
  system.shutdown_privilege_result = setup.shutdown_privilege;
  system.restart_result = setup.restart;
  system.can_inhibit_shutdown = setup.can_inhibit_sleep;
  PlaceManager(setup, tap, system);
}

}  // namespace sim
