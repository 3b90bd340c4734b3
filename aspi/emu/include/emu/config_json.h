// The configuration file of the emulated ASPI manager (JSON; the format is
// described in the project's documentation of the emulator).
#pragma once

#include <iosfwd>
#include <string>
#include <string_view>

#include "emu/config.h"

namespace emu {

// Both throw ConfigError naming the field at fault.
Config ParseConfig(std::string_view json_text);
Config LoadConfigFile(const std::string& path);

// The configuration the manager library runs with: the default one when no file is
// named, the file's when it is valid, otherwise one with no adapters, after one line
// on diagnostics (a broken file must not bring the host program down).
Config ManagerConfig(const char* path, std::ostream& diagnostics);

}  // namespace emu
