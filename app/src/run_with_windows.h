// The program with real windows: the Qt widgets on this thread, the program's
// logic with the embedded package on a thread of its own.
#pragma once

namespace os {
class System;
}

namespace app {

// Call from main before anything else: it takes the termination signals before
// any other thread exists.
int RunWithWindows(os::System& system);

}  // namespace app
