// Asked by the launcher before the program starts: which Qt platform reaches this
// session's display. Prints "wayland;xcb" when the Wayland compositor named by
// WAYLAND_DISPLAY answers (Qt still falls back to XWayland where its Wayland
// plugin cannot work), "xcb" when only the X server named by DISPLAY answers, and
// ends with status 1 when neither does, so that the launcher can explain it
// instead of Qt aborting.
#include <wayland-client.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>

namespace {

bool WaylandCompositorAnswers() {
  // Without WAYLAND_DISPLAY the library would try a default socket of another session.
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  wl_display_disconnect(display);
  return true;
}

bool XServerAnswers() {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool answers = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return answers;
}

}  // namespace

int main() {
  if (WaylandCompositorAnswers()) {
    std::puts("wayland;xcb");
    return EXIT_SUCCESS;
  }
  if (XServerAnswers()) {
    std::puts("xcb");
    return EXIT_SUCCESS;
  }
  return EXIT_FAILURE;
}
