/*
 * Deletes a file by unlinking its name; true only when unlink succeeds.
 */
#include <unistd.h>

#include "os/linux_system.h"

namespace os {

bool LinuxSystem::DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0; }

}  // namespace os
