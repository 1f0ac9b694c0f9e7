#include "forms/qt/x11.h"

#include <poll.h>
#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QString>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string_view>

namespace forms::x11 {

namespace {

// None before the application exists: Qt 6.8 may report (through the message
// handler that asks for it) while the application is still being made.
xcb_connection_t* Connection() {
  if (!qGuiApp) return nullptr;
  const auto* native = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return native ? native->connection() : nullptr;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  const auto cookie = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(name.size()), name.data());
  std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
      xcb_intern_atom_reply(connection, cookie, nullptr), &std::free);
  return reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyReply GetProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, std::uint32_t longs) {
  const auto cookie = xcb_get_property(connection, 0, window, property, type, 0, longs);
  return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

// Whether the window manager lists `atom` among the hints it supports.
bool Supported(xcb_connection_t* connection, xcb_window_t root, xcb_atom_t atom) {
  const PropertyReply reply = GetProperty(connection, root, Atom(connection, "_NET_SUPPORTED"),
                                          XCB_ATOM_ATOM, 1u << 16);
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::find(atoms, atoms + count, atom) != atoms + count;
}

class SentKeyFilter : public QAbstractNativeEventFilter {
 public:
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    auto* event = static_cast<xcb_generic_event_t*>(message);
    // The high bit of the type marks an event sent by a client.
    if (event->response_type == (XCB_KEY_PRESS | 0x80))
      reinterpret_cast<xcb_key_press_event_t*>(event)->time = XCB_CURRENT_TIME;
    return false;
  }
};

}  // namespace

void UnstampSentKeys() {
  static SentKeyFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

bool PlatformIsXcb() { return QGuiApplication::platformName() == "xcb"; }

bool ConnectionBroken() {
  xcb_connection_t* connection = Connection();
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

void Flush() {
  if (xcb_connection_t* connection = Connection()) xcb_flush(connection);
}

QMargins FrameExtents(QWidget& window) {
  xcb_connection_t* connection = Connection();
  if (!connection) return {};
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  const xcb_atom_t requestAtom = Atom(connection, "_NET_REQUEST_FRAME_EXTENTS");
  // Without a window manager that answers there is no frame, and waiting for
  // an answer would only hold back the first showing.
  if (!Supported(connection, screen->root, requestAtom)) return {};
  const xcb_atom_t extents = Atom(connection, "_NET_FRAME_EXTENTS");

  // The answer is a change of a property on our window. Qt's event thread
  // reads Qt's connection, so the change is awaited on a connection of our
  // own, woken by the server instead of polling on a timer. The round trips
  // above made the window known to the server before that connection names it.
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(own.get())) return {};
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(own.get(), id, XCB_CW_EVENT_MASK, &mask);
  const auto read = [&]() -> std::optional<QMargins> {
    const PropertyReply reply = GetProperty(own.get(), id, extents, XCB_ATOM_CARDINAL, 4);
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
      return std::nullopt;
    const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
    return QMargins(static_cast<int>(v[0]), static_cast<int>(v[2]), static_cast<int>(v[1]),
                    static_cast<int>(v[3]));
  };
  if (const auto known = read()) return *known;  // set before we listened

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = requestAtom;
  xcb_send_event(own.get(), 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(own.get());

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(200);
  pollfd wake{xcb_get_file_descriptor(own.get()), POLLIN, 0};
  for (bool answered = false; !answered;) {
    while (auto* event = xcb_poll_for_event(own.get())) {
      if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY &&
          reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == extents)
        answered = true;
      std::free(event);
    }
    if (answered || xcb_connection_has_error(own.get())) break;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0 || poll(&wake, 1, static_cast<int>(left.count())) <= 0) break;
  }

  return read().value_or(QMargins());
}

void SetIdentity(QWidget& window, const std::string& name) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  const auto id = static_cast<xcb_window_t>(window.winId());
  // STRING properties are Latin-1; the UTF-8 one carries the name exactly.
  const std::string latin1 = QString::fromStdString(name).toLatin1().toStdString();
  std::string wmClass = latin1;
  wmClass += '\0';
  wmClass += latin1;
  wmClass += '\0';
  const auto set = [&](xcb_atom_t property, xcb_atom_t type, const std::string& value) {
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, property, type, 8,
                        static_cast<std::uint32_t>(value.size()), value.data());
  };
  set(XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, wmClass);
  set(XCB_ATOM_WM_ICON_NAME, XCB_ATOM_STRING, latin1);
  set(Atom(connection, "_NET_WM_ICON_NAME"), Atom(connection, "UTF8_STRING"), name);
  xcb_flush(connection);
}

}  // namespace forms::x11
