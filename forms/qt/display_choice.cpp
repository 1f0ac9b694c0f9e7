#include "forms/qt/display_choice.h"
#include "forms/display_choice.h"
#include "forms/qt/toolkit_environment.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <sys/socket.h>
#include <sys/types.h>

#include <QGuiApplication>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <vector>

namespace forms::display {

namespace {

enum class Server { Wayland, X11, Other };

Server ServerOf(std::string_view entry) {
  const std::string_view platform = PlatformName(entry);
  if (platform.starts_with("wayland")) return Server::Wayland;  // wayland, wayland-egl
  if (platform == "xcb") return Server::X11;
  return Server::Other;
}

std::vector<Server> ServersQtTries() {
  const auto asked = AskedPlatforms();
  if (!asked) return {Server::Wayland, Server::X11};
  std::vector<Server> servers;
  for (const std::string_view entry : *asked) servers.push_back(ServerOf(entry));
  return servers;
}

std::string Variable(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// Whether the environment can name a Wayland socket at all: without a
// runtime directory only a full path can, and the client library would say
// so on stderr itself.
bool WaylandNamed() {
  const std::string name = Variable("WAYLAND_DISPLAY");
  return (!name.empty() && name.front() == '/') || !Variable("XDG_RUNTIME_DIR").empty();
}

bool WaylandReachable() {
  if (!WaylandNamed()) return false;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return false;
  wl_display_disconnect(display);
  return true;
}

bool XReachable() {
  // xcb_connect returns a connection object even on failure, so the error is asked of that object,
  // and it is disconnected either way.
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reached;
}

// What the compositor announces: xdg-decoration, and each output's scale
// and current mode.
struct Announced {
  bool decorations = false;
  std::vector<WaylandOutput> outputs;
  std::vector<wl_output*> bound;
};

void OnOutputMode(void* data, wl_output*, std::uint32_t flags, std::int32_t width,
                  std::int32_t height, std::int32_t) {
  if (flags & WL_OUTPUT_MODE_CURRENT) {
    auto* output = static_cast<WaylandOutput*>(data);
    output->width = width;
    output->height = height;
  }
}

void OnOutputScale(void* data, wl_output*, std::int32_t factor) {
  static_cast<WaylandOutput*>(data)->scale = factor;
}

Announced AskCompositor(wl_display* display) {
  Announced announced;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry* registry, std::uint32_t name, const char* interface,
         std::uint32_t version) {
        auto* seen = static_cast<Announced*>(data);
        const std::string_view kind(interface);
        if (kind == "zxdg_decoration_manager_v1") seen->decorations = true;
        // Version 2 tells the scale; the output's own listener fills it in.
        if (kind == "wl_output" && version >= 2)
          seen->bound.push_back(static_cast<wl_output*>(
              wl_registry_bind(registry, name, &wl_output_interface, 2)));
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  static const wl_output_listener outputListener = {
      [](void*, wl_output*, std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
         const char*, const char*, std::int32_t) {},
      OnOutputMode, [](void*, wl_output*) {}, OnOutputScale,
      // Version 4's name and description: never sent to a version 2 binding.
      [](void*, wl_output*, const char*) {}, [](void*, wl_output*, const char*) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &announced);
  wl_display_roundtrip(display);
  announced.outputs.resize(announced.bound.size());
  for (std::size_t i = 0; i < announced.bound.size(); ++i)
    wl_output_add_listener(announced.bound[i], &outputListener, &announced.outputs[i]);
  wl_display_roundtrip(display);
  for (wl_output* output : announced.bound) wl_output_destroy(output);
  announced.bound.clear();
  wl_registry_destroy(registry);
  return announced;
}

// The process at the other end of a display connection's socket.
std::optional<pid_t> PeerOf(int fd) {
  ucred peer{};
  socklen_t size = sizeof peer;
  if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0 || peer.pid <= 0)
    return std::nullopt;
  return peer.pid;
}

std::optional<pid_t> ParentOf(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  const std::string text((std::istreambuf_iterator<char>(stat)), {});
  // The name, in parentheses, may hold anything; the state and the parent follow it.
  const auto end = text.rfind(')');
  if (end == std::string::npos) return std::nullopt;
  std::istringstream rest(text.substr(end + 1));
  std::string state;
  pid_t parent = 0;
  if (!(rest >> state >> parent)) return std::nullopt;
  return parent;
}

// Only the compositor's own Xwayland is chosen, never another X server that
// DISPLAY may name (a remote or nested one): its socket was opened by the
// compositor (mutter starts Xwayland on demand, on a socket of its own) or
// by a server that the compositor started. Its screen's size with it.
struct XwaylandScreen {
  bool own = false;
  int width = 0, height = 0;
};

XwaylandScreen XwaylandOf(std::optional<pid_t> compositor) {
  XwaylandScreen screen;
  if (!compositor) return screen;
  int number = 0;
  xcb_connection_t* connection = xcb_connect(nullptr, &number);
  if (xcb_connection_has_error(connection) == 0) {
    const std::optional<pid_t> server = PeerOf(xcb_get_file_descriptor(connection));
    screen.own = server && (*server == *compositor || ParentOf(*server) == compositor);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < number && screens.rem; ++i) xcb_screen_next(&screens);
    if (screens.rem) {
      screen.width = screens.data->width_in_pixels;
      screen.height = screens.data->height_in_pixels;
    }
  }
  xcb_disconnect(connection);
  return screen;
}

bool placedByTheCompositor = false;

}  // namespace

void ChoosePlatform() {
  // A compositor's Xwayland is a local display, ":N"; a display on another
  // host is never asked, as its connection could keep the start waiting.
  if (AskedPlatforms() || !WaylandNamed() || !Variable("DISPLAY").starts_with(':')) return;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return;
  const Announced announced = AskCompositor(display);
  const std::optional<pid_t> compositor = PeerOf(wl_display_get_fd(display));
  wl_display_disconnect(display);
  WaylandDesktop desktop{announced.decorations, false, announced.outputs, 0, 0};
  if (!MayChooseXwayland(desktop)) return;
  const XwaylandScreen x = XwaylandOf(compositor);
  desktop.ownXwayland = x.own;
  desktop.xWidth = x.width;
  desktop.xHeight = x.height;
  const DisplayPath path = ChooseDisplayPath(desktop);
  if (path != DisplayPath::Native) setenv("QT_QPA_PLATFORM", "xcb", 1);
  placedByTheCompositor = path == DisplayPath::XwaylandAtScale;
}

std::optional<std::string> Unreachable() {
  const std::vector<Server> servers = ServersQtTries();
  if (servers.empty()) return std::nullopt;
  bool wayland = false, x11 = false;
  for (const Server server : servers) {
    // Another platform ends the check even after failures: xcb followed by offscreen passes
    // without an X server.
    if (server == Server::Other) return std::nullopt;
    // The flag limits each kind of server to one attempt: wayland followed by wayland-egl connects
    // once.
    if (server == Server::Wayland && !wayland) {
      if (WaylandReachable()) return std::nullopt;
      wayland = true;
    }
    if (server == Server::X11 && !x11) {
      if (XReachable()) return std::nullopt;
      x11 = true;
    }
  }
  // Name what was tried as the user set it; an unset variable is said so.
  const std::string waylandName = Variable("WAYLAND_DISPLAY"), xName = Variable("DISPLAY");
  std::vector<std::string> named;
  if (wayland && !waylandName.empty()) named.push_back("Wayland display \"" + waylandName + "\"");
  if (x11 && !xName.empty()) named.push_back("display \"" + xName + "\"");
  if (named.size() == 2) return "cannot open " + named[0] + " or " + named[1];
  // With both tried but only DISPLAY set, to ":5", the result is: cannot open display ":5".
  if (named.size() == 1) return "cannot open " + named[0];
  if (wayland && x11) return "cannot open display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  // Exactly one kind was tried by now, and its variable is unset or empty.
  return std::string("cannot open display: ") + (wayland ? "WAYLAND_DISPLAY" : "DISPLAY") +
         " is not set";
}

bool IsWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

bool PlacedByTheCompositor() { return placedByTheCompositor && !IsWayland(); }

}  // namespace forms::display
