/*
 * Probes the display servers Qt would try by opening and at once closing a client connection to
 * each, and words the error when none answers. Unreachable walks the list from ServersQtTries and
 * returns at the first success; the flags it sets for failures then decide which environment
 * variables the message names.
 */
#include "forms/qt/display_choice.h"
#include "forms/qt/toolkit_environment.h"

#include <wayland-client.h>
#include <xcb/xcb.h>

#include <QGuiApplication>
#include <cstdlib>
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

bool WaylandReachable() {
  const std::string name = Variable("WAYLAND_DISPLAY");
  // Without a runtime directory only a full path can name the socket; the
  // client library would say so on stderr itself.
  if (name.empty() || name.front() != '/')
    if (Variable("XDG_RUNTIME_DIR").empty()) return false;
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

}  // namespace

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

}  // namespace forms::display
