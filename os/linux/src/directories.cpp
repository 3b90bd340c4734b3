/*
 * Answers two questions: where the installed ASPI managers live, a directory fixed when the
 * program is built, and the process's working directory.
 */
#include <filesystem>
#include <system_error>

#include "os/linux_system.h"

namespace os {

std::string LinuxSystem::GetSystemDirectory() { return ONDREL_ASPI_SYSTEM_DIR; }

std::string LinuxSystem::GetCurrentDirectory() {
  std::error_code error;
  const std::filesystem::path current = std::filesystem::current_path(error);
  return error ? std::string() : current.string();
}

}  // namespace os
