// Looks at a window of the X display from outside, as a window manager or a
// person does:
//
//   x11_probe ping WINDOW MILLISECONDS   the window answers _NET_WM_PING in time
//   x11_probe painted WINDOW             its pixels show controls, not black
//
// WINDOW as xwininfo prints it (0x...). Exit status 0 when it does, 1 when not,
// 2 on a usage or connection error.
#include <poll.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace {

constexpr int kYes = 0;
constexpr int kNo = 1;
constexpr int kError = 2;

template <class T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <class T>
Reply<T> Own(T* reply) {
  return Reply<T>(reply, &std::free);
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const auto reply = Own(xcb_intern_atom_reply(
      connection, xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data()), nullptr));
  return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

bool TakesPings(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t protocols, xcb_atom_t ping) {
  const auto reply = Own(xcb_get_property_reply(
      connection, xcb_get_property(connection, 0, window, protocols, XCB_ATOM_ATOM, 0, 32), nullptr));
  if (!reply) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const int count = xcb_get_property_value_length(reply.get()) / static_cast<int>(sizeof(xcb_atom_t));
  for (int i = 0; i < count; ++i) {
    if (atoms[i] == ping) return true;
  }
  return false;
}

bool IsPingReply(const xcb_generic_event_t& event, xcb_atom_t protocols, xcb_atom_t ping, xcb_window_t window,
                 std::uint32_t token) {
  if ((event.response_type & 0x7f) != XCB_CLIENT_MESSAGE) return false;
  const auto& message = reinterpret_cast<const xcb_client_message_event_t&>(event);
  return message.type == protocols && message.data.data32[0] == ping && message.data.data32[1] == token &&
         message.data.data32[2] == window;
}

// The client sends the ping back to the root window. The standard names
// SubstructureNotify|SubstructureRedirect as its mask, Qt sends it with
// StructureNotify|SubstructureRedirect: listening for both notifications hears either.
int Ping(xcb_connection_t* connection, xcb_window_t window, int milliseconds) {
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t protocols = Atom(connection, "WM_PROTOCOLS");
  const xcb_atom_t ping = Atom(connection, "_NET_WM_PING");
  if (!TakesPings(connection, window, protocols, ping)) {
    std::cerr << "x11_probe: the window does not take _NET_WM_PING\n";
    return kNo;
  }
  const std::uint32_t root_events = XCB_EVENT_MASK_STRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection, screen->root, XCB_CW_EVENT_MASK, &root_events);

  const std::uint32_t token = 0x5a4542u;  // echoed back as the ping's time stamp
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = protocols;
  message.data.data32[0] = ping;
  message.data.data32[1] = token;
  message.data.data32[2] = window;
  xcb_send_event(connection, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
  xcb_flush(connection);

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  for (;;) {
    while (const auto event = Own(xcb_poll_for_event(connection))) {
      if (IsPingReply(*event, protocols, ping, window, token)) return kYes;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd readable{xcb_get_file_descriptor(connection), POLLIN, 0};
    poll(&readable, 1, static_cast<int>(left.count()));
  }
  std::cerr << "x11_probe: no answer to _NET_WM_PING within " << milliseconds << " ms\n";
  return kNo;
}

// A black window is mostly dark; a painted one is mostly the light face of its
// controls and shows several colours (text, frames, the progress bar).
int Painted(xcb_connection_t* connection, xcb_window_t window) {
  const auto geometry = Own(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
  if (!geometry) return kError;
  const auto image = Own(xcb_get_image_reply(
      connection,
      xcb_get_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width, geometry->height, ~0u),
      nullptr));
  if (!image || image->depth != 24) {
    std::cerr << "x11_probe: the window's pixels cannot be read as 24-bit colour\n";
    return kError;
  }
  const auto* pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(image.get()));
  const int count = xcb_get_image_data_length(image.get()) / 4;
  int dark = 0;
  std::set<std::uint32_t> colours;
  for (int i = 0; i < count; ++i) {
    const std::uint32_t pixel = pixels[i] & 0xffffffu;
    const unsigned grey = ((pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff)) / 3;
    if (grey < 32) ++dark;
    colours.insert(pixel);
  }
  std::cout << "dark pixels " << dark << " of " << count << ", colours " << colours.size() << '\n';
  return dark * 2 < count && colours.size() >= 3 ? kYes : kNo;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if ((command != "ping" || argc != 4) && (command != "painted" || argc != 3)) {
    std::cerr << "usage: x11_probe ping WINDOW MILLISECONDS | x11_probe painted WINDOW\n";
    return kError;
  }
  const auto window = static_cast<xcb_window_t>(std::strtoul(argv[2], nullptr, 0));
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  if (xcb_connection_has_error(connection) != 0) {
    std::cerr << "x11_probe: cannot connect to the X display\n";
    xcb_disconnect(connection);
    return kError;
  }
  const int result = command == "ping" ? Ping(connection, window, std::atoi(argv[3])) : Painted(connection, window);
  xcb_disconnect(connection);
  return result;
}
