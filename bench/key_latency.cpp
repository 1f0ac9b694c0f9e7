// Key-to-display latency: presses Space through XTest into each of several
// windows in turn and times each press from its sending to the first
// DamageNotify of that window, the X server's word that the window's
// contents changed. Windows are taken in rotated order, round after round,
// so that neighbouring presses of two windows make a pair measured under the
// same conditions.
//
// Before each press the window is activated through the window manager
// (_NET_ACTIVE_WINDOW) and left to settle, and what it drew on activation is
// drained, so that only the press's repaint is timed. The key goes up again
// once the press is timed.
//
// Usage: key_latency ROUNDS WINDOW...   (windows as X ids, 0x... or decimal)
// Output: one line per press, "press ROUND INDEX LATENCY_NS" (INDEX the
// window's place on the command line, LATENCY_NS -1 when no damage came
// within a second), then "realtime=0|1".
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sched.h>
#include <time.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench/monotonic_clock.h"
#include "bench/realtime.h"

namespace {

using bench::kNsPerMs;
using bench::Now;
using bench::TryRealtime;

constexpr std::int64_t kSettleNs = 40 * kNsPerMs;
constexpr std::int64_t kDamageTimeoutNs = 1000 * kNsPerMs;
constexpr std::int64_t kFocusTimeoutNs = 3000 * kNsPerMs;

int damage_event = 0;

void SleepFor(std::int64_t ns) {
  const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (nanosleep(&t, nullptr) == -1 && errno == EINTR) {
  }
}

// Waits up to `until` for an event; true when one is pending.
bool WaitEvent(Display* display, std::int64_t until) {
  while (XPending(display) == 0) {
    const std::int64_t left = until - Now();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>((left + kNsPerMs - 1) / kNsPerMs));
  }
  return true;
}

// Reads every pending event; true when one was damage to `window`.
bool Drain(Display* display, Window window) {
  bool damaged = false;
  while (XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == damage_event + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (damage.drawable == window) damaged = true;
    }
  }
  return damaged;
}

void Activate(Display* display, Window window) {
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = 2;  // from a pager: obeyed at once
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, DefaultRootWindow(display), False,
             SubstructureRedirectMask | SubstructureNotifyMask, &event);
  XFlush(display);
}

bool HasFocus(Display* display, Window window) {
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  return focus == window;
}

}  // namespace

int main(int argc, char* argv[]) {
  const int rounds = argc > 2 ? std::atoi(argv[1]) : 0;
  std::vector<Window> windows;
  for (int i = 2; i < argc; ++i) windows.push_back(std::strtoul(argv[i], nullptr, 0));
  if (rounds < 1 || windows.empty()) {
    std::fprintf(stderr, "usage: key_latency ROUNDS WINDOW...\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "key_latency: cannot open display\n");
    return 1;
  }
  int damage_error = 0, event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "key_latency: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  for (Window window : windows) XDamageCreate(display, window, XDamageReportRawRectangles);
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  // The first XTest key switches the server's keyboard device and makes
  // every client reload its keymap: not a cost of any press (as tapper.cpp).
  XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  const bool realtime = TryRealtime();

  const std::size_t count = windows.size();
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t k = 0; k < count; ++k) {
      const std::size_t index = (k + static_cast<std::size_t>(round)) % count;
      const Window window = windows[index];
      Activate(display, window);
      const std::int64_t focus_deadline = Now() + kFocusTimeoutNs;
      while (!HasFocus(display, window) && Now() < focus_deadline) SleepFor(kNsPerMs);
      SleepFor(kSettleNs);
      XSync(display, False);
      Drain(display, window);

      const std::int64_t before = Now();
      XTestFakeKeyEvent(display, space, True, CurrentTime);
      XFlush(display);
      const std::int64_t after = Now();
      const std::int64_t sent = before + (after - before) / 2;
      std::int64_t latency_ns = -1;
      const std::int64_t deadline = sent + kDamageTimeoutNs;
      while (WaitEvent(display, deadline)) {
        if (Drain(display, window)) {
          latency_ns = Now() - sent;
          break;
        }
      }
      XTestFakeKeyEvent(display, space, False, CurrentTime);
      XFlush(display);
      std::printf("press %d %zu %lld\n", round, index,
                  static_cast<long long>(latency_ns));
    }
  }
  std::printf("realtime=%d\n", realtime ? 1 : 0);
  XCloseDisplay(display);
  return 0;
}
