// On Windows the C runtime turns each line end written to standard output into
// CR LF unless told otherwise; the transcript is the same bytes on every system.
#include <fcntl.h>
#include <io.h>

#include <cstdio>

namespace {

[[maybe_unused]] const int kPreviousMode = _setmode(_fileno(stdout), _O_BINARY);

}  // namespace
