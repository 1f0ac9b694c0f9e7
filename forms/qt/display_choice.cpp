#include "forms/qt/display_choice.h"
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
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const bool reached = xcb_connection_has_error(connection) == 0;
  xcb_disconnect(connection);
  return reached;
}

bool OffersServerSideDecorations(wl_display* display) {
  bool offered = false;
  static const wl_registry_listener listener = {
      [](void* data, wl_registry*, std::uint32_t, const char* interface, std::uint32_t) {
        if (std::string_view(interface) == "zxdg_decoration_manager_v1")
          *static_cast<bool*>(data) = true;
      },
      [](void*, wl_registry*, std::uint32_t) {}};
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &listener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  return offered;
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
// by a server that the compositor started.
bool DisplayIsXwaylandOf(std::optional<pid_t> compositor) {
  if (!compositor) return false;
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  std::optional<pid_t> server;
  if (xcb_connection_has_error(connection) == 0)
    server = PeerOf(xcb_get_file_descriptor(connection));
  xcb_disconnect(connection);
  return server && (*server == *compositor || ParentOf(*server) == compositor);
}

}  // namespace

void PreferTheDesktopsTitleBar() {
  // A compositor's Xwayland is a local display, ":N"; a display on another
  // host is never asked, as its connection could keep the start waiting.
  if (AskedPlatforms() || !WaylandNamed() || !Variable("DISPLAY").starts_with(':')) return;
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return;
  const bool decorated = OffersServerSideDecorations(display);
  const std::optional<pid_t> compositor = PeerOf(wl_display_get_fd(display));
  wl_display_disconnect(display);
  // docs/quirks.md: mutter-draws-no-title-bar
  if (!decorated && DisplayIsXwaylandOf(compositor)) setenv("QT_QPA_PLATFORM", "xcb", 1);
}

std::optional<std::string> Unreachable() {
  const std::vector<Server> servers = ServersQtTries();
  if (servers.empty()) return std::nullopt;
  bool wayland = false, x11 = false;
  for (const Server server : servers) {
    if (server == Server::Other) return std::nullopt;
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
  if (named.size() == 1) return "cannot open " + named[0];
  if (wayland && x11) return "cannot open display: neither WAYLAND_DISPLAY nor DISPLAY is set";
  return std::string("cannot open display: ") + (wayland ? "WAYLAND_DISPLAY" : "DISPLAY") +
         " is not set";
}

bool IsWayland() { return QGuiApplication::platformName().startsWith("wayland"); }

}  // namespace forms::display
