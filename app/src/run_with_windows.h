// The program with real windows: the Qt backend and the embedded package.
#pragma once

namespace os {
class System;
}

namespace app {

int RunWithWindows(os::System& system);

}  // namespace app
