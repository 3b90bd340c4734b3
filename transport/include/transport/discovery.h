// Loading the ASPI manager and finding the CD-ROM class drives.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "transport/transport.h"

namespace transport {

// The Windows versions that keep the ASPI manager in the system directory (95, NT
// 4.0, 98, Me: 4.0, 4.10 and 4.90). Other systems always take it from the current
// directory.
bool UsesSystemDirectory(const os::VersionInfo& version);

// Where the ASPI manager is loaded from: the system directory on versions 4.0,
// 4.10 and 4.90 (read through the data buffer, 256 characters at most), the
// current directory on every other version; none when the system directory is
// empty or does not fit.
std::optional<std::string> AspiLibraryPath(Transport& transport);

// Loads the manager, resolves its entry points and scans adapters and devices.
// True when the manager is usable and the scans succeeded; the library stays
// loaded whatever the result, once loaded.
bool InitAspi(Transport& transport);

// Asks adapters 0..count-1 for their maximum number of targets; true when one
// answered. MaxTargets is the last answering adapter's number (0 counts as 8).
bool ScanHostAdapters(Transport& transport, std::uint8_t count);

// Asks every adapter and target for its device type and appends each CD-ROM
// class device to the drive table (up to its room); true when any device answered.
bool ScanDevices(Transport& transport, std::uint8_t count);

// Releases the loaded manager; no command can be sent afterwards.
void ReleaseAspi(Transport& transport);

}  // namespace transport
