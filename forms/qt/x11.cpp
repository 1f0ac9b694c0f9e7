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
#include <array>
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

// The atoms of `names`, all asked before any answer is awaited: one round
// trip to the display for them all.
template <std::size_t N>
std::array<xcb_atom_t, N> Atoms(xcb_connection_t* connection,
                                const std::array<std::string_view, N>& names) {
  std::array<xcb_intern_atom_cookie_t, N> cookies;
  for (std::size_t i = 0; i < N; ++i)
    cookies[i] = xcb_intern_atom(connection, 0, static_cast<std::uint16_t>(names[i].size()),
                                 names[i].data());
  std::array<xcb_atom_t, N> atoms;
  for (std::size_t i = 0; i < N; ++i) {
    std::unique_ptr<xcb_intern_atom_reply_t, decltype(&std::free)> reply(
        xcb_intern_atom_reply(connection, cookies[i], nullptr), &std::free);
    atoms[i] = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
  }
  return atoms;
}

xcb_atom_t Atom(xcb_connection_t* connection, std::string_view name) {
  return Atoms<1>(connection, {name})[0];
}

using PropertyReply = std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)>;

PropertyReply Reply(xcb_connection_t* connection, xcb_get_property_cookie_t cookie) {
  return PropertyReply(xcb_get_property_reply(connection, cookie, nullptr), &std::free);
}

PropertyReply GetProperty(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property,
                          xcb_atom_t type, std::uint32_t longs) {
  return Reply(connection, xcb_get_property(connection, 0, window, property, type, 0, longs));
}

// Whether the root's _NET_SUPPORTED, the hints the window manager supports,
// lists `atom`.
bool Supported(const PropertyReply& reply, xcb_atom_t atom) {
  if (!reply || reply->format != 32) return false;
  const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(reply.get()));
  const auto count = static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) / 4;
  return std::find(atoms, atoms + count, atom) != atoms + count;
}

// The window's _NET_FRAME_EXTENTS; nothing where it has none.
std::optional<FrameMargins> ReadFrameExtents(xcb_connection_t* connection, xcb_window_t window,
                                             xcb_atom_t extents) {
  const PropertyReply reply = GetProperty(connection, window, extents, XCB_ATOM_CARDINAL, 4);
  if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) != 16)
    return std::nullopt;
  const auto* v = static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get()));
  return FrameMargins{static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]),
                      static_cast<int>(v[3])};
}

// The client's rectangle on the screen. It sits in the frame's window once
// framed, so its place is asked of the root.
std::optional<TRect> ClientOnScreen(xcb_connection_t* connection, xcb_window_t window) {
  std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
      xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr),
      &std::free);
  if (!geometry) return std::nullopt;
  std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> place(
      xcb_translate_coordinates_reply(
          connection, xcb_translate_coordinates(connection, window, geometry->root, 0, 0),
          nullptr),
      &std::free);
  if (!place) return std::nullopt;
  return TRect{place->dst_x, place->dst_y, place->dst_x + geometry->width,
               place->dst_y + geometry->height};
}

// Hands on, from Qt's own connection (Qt selects property changes and
// structure events on its windows), what the window manager does to one
// window: its frame extents and its ConfigureNotify events.
class FrameExtentsWatch : public QObject, public QAbstractNativeEventFilter {
 public:
  // Goes with `owner`, the window, at the latest.
  FrameExtentsWatch(QObject* owner, xcb_connection_t* connection, xcb_window_t window,
                    xcb_atom_t extents, FrameWatch watch)
      : QObject(owner),
        connection_(connection),
        window_(window),
        extents_(extents),
        watch_(std::move(watch)) {}

  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (done_ || type != "xcb_generic_event_t") return false;
    // The watch lapses at the first event after its time, not by a timer:
    // a timer would wake an idle program that the window manager left alone.
    if (std::chrono::steady_clock::now() >= lapse_) {
      End();
      return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const auto kind = event->response_type & 0x7f;
    // Read only if the plan asks: most events decide nothing.
    const ClientReader client = [this] { return ClientOnScreen(connection_, window_); };
    bool enough = false;
    if (kind == XCB_CONFIGURE_NOTIFY &&
        reinterpret_cast<const xcb_configure_notify_event_t*>(event)->window == window_) {
      enough = watch_.configured((event->response_type & 0x80) != 0, client);
    } else if (kind == XCB_PROPERTY_NOTIFY &&
               reinterpret_cast<const xcb_property_notify_event_t*>(event)->window == window_ &&
               reinterpret_cast<const xcb_property_notify_event_t*>(event)->atom == extents_) {
      const auto frame = ReadFrameExtents(connection_, window_, extents_);
      enough = watch_.extentsSet(frame.value_or(FrameMargins{}), client);
    }
    if (enough) End();
    return false;
  }

  // Stops watching; the watch goes once Qt's loop is back.
  void End() {
    if (done_) return;
    done_ = true;
    QCoreApplication::instance()->removeNativeEventFilter(this);
    deleteLater();
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t window_;
  xcb_atom_t extents_;
  FrameWatch watch_;
  std::chrono::steady_clock::time_point lapse_ =
      std::chrono::steady_clock::now() + FirstShowing::kWatch;
  bool done_ = false;
};

}  // namespace

bool PlatformIsXcb() { return QGuiApplication::platformName() == "xcb"; }

bool ConnectionBroken() {
  xcb_connection_t* connection = Connection();
  return connection != nullptr && xcb_connection_has_error(connection) != 0;
}

void Flush() {
  if (xcb_connection_t* connection = Connection()) xcb_flush(connection);
}

FrameAnswer AskFrame(QWidget& window, const std::function<void()>& meanwhile) {
  xcb_connection_t* connection = Connection();
  if (!connection) return FrameAnswer::NoWindowManager();
  const auto id = static_cast<xcb_window_t>(window.winId());
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
  // Each question goes before any answer is awaited: two round trips to the
  // display in all, for the names and for the window manager's properties.
  const auto [requestAtom, checkAtom, supportedAtom, extents] =
      Atoms<4>(connection, {"_NET_REQUEST_FRAME_EXTENTS", "_NET_SUPPORTING_WM_CHECK",
                            "_NET_SUPPORTED", "_NET_FRAME_EXTENTS"});
  const auto checkCookie =
      xcb_get_property(connection, 0, screen->root, checkAtom, XCB_ATOM_WINDOW, 0, 1);
  const auto supportedCookie =
      xcb_get_property(connection, 0, screen->root, supportedAtom, XCB_ATOM_ATOM, 0, 1u << 16);
  const PropertyReply check = Reply(connection, checkCookie);
  const PropertyReply supported = Reply(connection, supportedCookie);
  if (!check || xcb_get_property_value_length(check.get()) != 4)
    return FrameAnswer::NoWindowManager();
  // A window manager that doesn't list the request won't answer it: waiting
  // would only hold back the first showing.
  if (!Supported(supported, requestAtom)) return FrameAnswer::NoAnswer();

  // The answer is a change of a property on our window. Qt's event thread
  // reads Qt's connection, so the change is awaited on a connection of our
  // own, woken by the server instead of polling on a timer. The round trips
  // above made the window known to the server before that connection names it.
  const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> own(
      xcb_connect(nullptr, nullptr), &xcb_disconnect);
  if (xcb_connection_has_error(own.get())) return FrameAnswer::NoAnswer();
  const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
  xcb_change_window_attributes(own.get(), id, XCB_CW_EVENT_MASK, &mask);
  // An init-capture: clang before 16 cannot capture a structured binding.
  const auto read = [&, extents = extents] { return ReadFrameExtents(own.get(), id, extents); };
  if (const auto known = read()) return FrameAnswer::Of(*known);  // set before we listened

  xcb_client_message_event_t request{};
  request.response_type = XCB_CLIENT_MESSAGE;
  request.format = 32;
  request.window = id;
  request.type = requestAtom;
  xcb_send_event(own.get(), 0, screen->root,
                 XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                 reinterpret_cast<const char*>(&request));
  xcb_flush(own.get());
  meanwhile();

  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + FirstShowing::kAnswerWait;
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

  // An answer of no frame is handed on as such: mutter 48 gives it for a
  // window it frames at the map, and FirstShowing takes it so
  // (docs/quirks.md: mutter-answers-no-frame).
  const auto answer = read();
  return answer ? FrameAnswer::Of(*answer) : FrameAnswer::NoAnswer();
}

void WatchFrame(QWidget& window, FrameWatch watch) {
  xcb_connection_t* connection = Connection();
  if (!connection) return;
  auto* filter =
      new FrameExtentsWatch(&window, connection, static_cast<xcb_window_t>(window.winId()),
                            Atom(connection, "_NET_FRAME_EXTENTS"), std::move(watch));
  QCoreApplication::instance()->installNativeEventFilter(filter);
}

namespace {
// WM_SIZE_HINTS (ICCCM 4.1.2.3): 18 CARD32s, the flags first, then x, y,
// width and height, ..., the gravity last.
constexpr std::size_t kSizeHintsLength = 18;
constexpr std::uint32_t kUSPosition = 1u << 0, kPPosition = 1u << 2, kPWinGravity = 1u << 9;
constexpr std::size_t kWinGravityField = 17;
}  // namespace

void ShowWithCentreGravity(QWidget& window, QPoint client) {
  window.move(client);
  xcb_connection_t* connection = Connection();
  if (!connection) {
    window.show();
    return;
  }
  const auto id = static_cast<xcb_window_t>(window.winId());
  // Qt's hints as they stand (the size it fixed among them), read before the
  // map so that no round trip comes between the map and ours.
  const PropertyReply reply = GetProperty(connection, id, XCB_ATOM_WM_NORMAL_HINTS,
                                          XCB_ATOM_WM_SIZE_HINTS, kSizeHintsLength);
  std::uint32_t hints[kSizeHintsLength] = {};
  if (reply && reply->format == 32 &&
      static_cast<std::size_t>(xcb_get_property_value_length(reply.get())) ==
          kSizeHintsLength * 4)
    std::copy_n(static_cast<const std::uint32_t*>(xcb_get_property_value(reply.get())),
                kSizeHintsLength, hints);
  hints[0] |= kUSPosition | kPPosition | kPWinGravity;
  hints[1] = static_cast<std::uint32_t>(client.x());
  hints[2] = static_cast<std::uint32_t>(client.y());
  hints[3] = static_cast<std::uint32_t>(window.width());
  hints[4] = static_cast<std::uint32_t>(window.height());
  hints[kWinGravityField] = XCB_GRAVITY_CENTER;
  xcb_grab_server(connection);
  window.show();
  xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, XCB_ATOM_WM_NORMAL_HINTS,
                      XCB_ATOM_WM_SIZE_HINTS, 32, kSizeHintsLength, hints);
  xcb_ungrab_server(connection);
  xcb_flush(connection);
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
  const auto [iconName, utf8] = Atoms<2>(connection, {"_NET_WM_ICON_NAME", "UTF8_STRING"});
  set(iconName, utf8, name);
  xcb_flush(connection);
}

}  // namespace forms::x11
