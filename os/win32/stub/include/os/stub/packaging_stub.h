// The packaging stub: what runs before the program's own start-up. The program
// file carries our SPTI manager compressed (a gzip stream in its resources);
// current Windows versions get it unpacked into a private directory for the run,
// while the versions that load their ASPI layer from the system directory use
// the system's.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "os/stub/private_aspi_directory.h"
#include "os/system.h"

namespace os::stub {

// The compressed manager in this program file's resources (RCDATA "WNASPI32");
// empty when it carries none.
std::span<const std::uint8_t> CarriedAspiManager();

// The library out of its gzip stream; empty when the stream is damaged or not
// complete.
std::vector<std::uint8_t> Unpack(std::span<const std::uint8_t> compressed);

struct Placement {
  enum class Kind {
    kSystemAspiLayer,   // the system loads its own ASPI layer: nothing written
    kPrivateDirectory,  // our manager lies in `directory`, the current directory
    kFailed,            // nothing written; `failure` says why
  };
  Kind kind = Kind::kFailed;
  std::unique_ptr<PrivateAspiDirectory> directory;
  std::string failure;
};

// Places the carried manager for this run, as the version requires.
Placement PlaceAspiManager(const VersionInfo& version, std::span<const std::uint8_t> compressed);

// The order of a start: a start that only brings a running instance forward
// writes nothing and returns 0; otherwise the manager is placed and the program
// runs while it stays placed. When it cannot be placed the program does not run
// (no drive is touched): `report_failure` gets the reason and the result is 1.
int StartWithAspiManager(System& system, std::string_view title, std::span<const std::uint8_t> compressed,
                         const std::function<int()>& run_program,
                         const std::function<void(const std::string&)>& report_failure);

}  // namespace os::stub
