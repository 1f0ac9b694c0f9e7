#include "forms/qt/key_presses.h"

#include <xcb/xcb.h>

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QByteArray>
#include <QKeyEvent>
#include <QWindow>

#include "forms/key_down_clock.h"
#include "forms/qt/display_choice.h"
#include "forms/tick.h"

namespace forms {

namespace {

// What clock is told of a press. xcb gives a press the X server's time,
// Wayland the compositor's wl_keyboard.key time; a copy that the
// accessibility bridge posts has none (docs/quirks.md: qt-bridge-held-keys).
// Qt makes Wayland's auto-repeats itself, each with the first press's time
// (docs/quirks.md: qt-wayland-repeat-stamps).
KeyDownClock::Press PressOf(const QKeyEvent& key, const QWindow* window) {
  return {window, {key.key(), key.nativeScanCode()}, static_cast<std::uint32_t>(key.timestamp()),
          key.isAutoRepeat() && display::IsWayland()};
}

// Notes each press before the bridge's filter can hold it
// (docs/quirks.md: qt-bridge-held-keys).
class KeyNotingApplication : public QApplication {
 public:
  KeyNotingApplication(int& argc, char** argv, KeyDownClock& clock)
      : QApplication(argc, argv), clock_(clock) {}

  bool notify(QObject* receiver, QEvent* event) override {
    // Spontaneous: the press as the display server delivered it. The copy
    // that the bridge posts later is not, and goes by this press's note;
    // noted itself, it would be timed when it was posted.
    if (event->type() == QEvent::KeyPress && event->spontaneous() && receiver->isWindowType()) {
      const auto& key = static_cast<const QKeyEvent&>(*event);
      clock_.Arrived(PressOf(key, static_cast<QWindow*>(receiver)), GetTickCount());
    }
    return QApplication::notify(receiver, event);
  }

 private:
  KeyDownClock& clock_;
};

// A sent key's time is its sender's word (docs/quirks.md: x-sent-key-times).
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

std::unique_ptr<QApplication> MakeKeyNotingApplication(int& argc, char** argv,
                                                        KeyDownClock& clock) {
  return std::make_unique<KeyNotingApplication>(argc, argv, clock);
}

void UnstampSentKeys() {
  static SentKeyFilter filter;
  QCoreApplication::instance()->installNativeEventFilter(&filter);
}

std::uint32_t KeyDownTick(const QKeyEvent& key, const QWindow* window, KeyDownClock& clock) {
  return clock.TickOf(PressOf(key, window), GetTickCount());
}

}  // namespace forms
