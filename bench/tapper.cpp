// Presses Space through XTest at exact absolute times on CLOCK_MONOTONIC, as
// a perfectly steady finger would, and reports when each press was actually
// handed to the X server. The focused window receives the keys.
//
// Before the timed presses it presses Shift once: the first XTest key makes
// the server switch keyboard devices, and every client then reloads its
// keymap before it handles that key (some 5 ms in Qt). A user's keyboard is
// the device already in use, so that cost belongs to no tap.
//
// It also listens for its own presses on the focused window, as every client
// of that window gets them, and reports the times the X server stamped them
// with (on CLOCK_MONOTONIC, for a local server): what a program that times a
// tap by its key event can know at best.
//
// Usage: tapper [--trace] COUNT INTERVAL_MS
// Output, one line: taps=N interval_ms=I elapsed_ms=E max_late_us=L
//   max_send_us=S realtime=0|1 stamped_ms=T max_stamp_lag_ms=G
// elapsed_ms is the true time from the first press to the last, as sent;
// stamped_ms the same by the server's stamps (-1 when not all were seen),
// max_stamp_lag_ms the most a stamp lay after its press was sent.
// --trace also writes each press's send time (CLOCK_MONOTONIC, ns) to stderr,
// for lining up with a trace of the program.
#include "bench/monotonic_clock.h"
#include "bench/realtime.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

using bench::kNsPerMs;
using bench::Now;
using bench::TryRealtime;
// How long each key is held down: shorter than the shortest interval, long
// enough to look like a finger.
constexpr std::int64_t kHoldNs = 40 * kNsPerMs;
// Head start before the first press, so that set-up costs do not delay it.
constexpr std::int64_t kLeadNs = 200 * kNsPerMs;

void SleepUntil(std::int64_t ns) {
  const timespec t{static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR) {
  }
}

bool ParseCount(std::string_view text, int& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size() && value > 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool trace = argc > 1 && std::string_view(argv[1]) == "--trace";
  if (trace) {
    --argc;
    ++argv;
  }
  int count = 0;
  int interval_ms = 0;
  if (argc != 3 || !ParseCount(argv[1], count) || !ParseCount(argv[2], interval_ms) ||
      count < 2 || interval_ms * kNsPerMs <= kHoldNs) {
    std::fprintf(stderr, "usage: tapper [--trace] COUNT INTERVAL_MS (COUNT >= 2, INTERVAL_MS > %lld)\n",
                 static_cast<long long>(kHoldNs / kNsPerMs));
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "tapper: cannot open display \"%s\"\n", XDisplayName(nullptr));
    return 1;
  }
  int event_base = 0, error_base = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(display, &event_base, &error_base, &major, &minor)) {
    std::fprintf(stderr, "tapper: the X server has no XTEST extension\n");
    return 1;
  }
  const KeyCode space = XKeysymToKeycode(display, XK_space);
  if (space == 0) {
    std::fprintf(stderr, "tapper: no key for Space on this keyboard\n");
    return 1;
  }
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  Window focus = None;
  int revert = 0;
  XGetInputFocus(display, &focus, &revert);
  const bool listening = focus != None && focus != PointerRoot;
  if (listening) XSelectInput(display, focus, KeyPressMask);
  const bool realtime = TryRealtime();
  if (shift != 0) {
    XTestFakeKeyEvent(display, shift, True, CurrentTime);
    XTestFakeKeyEvent(display, shift, False, CurrentTime);
    XSync(display, False);
  }

  const std::int64_t interval_ns = interval_ms * kNsPerMs;
  const std::int64_t start = Now() + kLeadNs;
  std::vector<std::int64_t> sent(static_cast<std::size_t>(count));
  std::int64_t max_late = 0, max_send = 0;
  for (int i = 0; i < count; ++i) {
    const std::int64_t due = start + i * interval_ns;
    SleepUntil(due);
    const std::int64_t before = Now();
    XTestFakeKeyEvent(display, space, True, CurrentTime);
    XFlush(display);
    const std::int64_t after = Now();
    // The press left for the server somewhere between the two readings.
    sent[static_cast<std::size_t>(i)] = before + (after - before) / 2;
    max_late = std::max(max_late, before - due);
    max_send = std::max(max_send, after - before);
    SleepUntil(due + kHoldNs);
    XTestFakeKeyEvent(display, space, False, CurrentTime);
    XFlush(display);
  }
  XSync(display, False);
  std::vector<std::uint32_t> stamps;
  while (listening && XPending(display) > 0) {
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == KeyPress && event.xkey.keycode == space)
      stamps.push_back(static_cast<std::uint32_t>(event.xkey.time));
  }
  XCloseDisplay(display);
  const bool allStamped = stamps.size() == sent.size();
  std::int64_t max_lag = 0;
  for (std::size_t i = 0; allStamped && i < stamps.size(); ++i) {
    const auto sent_ms = static_cast<std::uint32_t>(sent[i] / kNsPerMs);
    max_lag = std::max<std::int64_t>(max_lag, static_cast<std::int32_t>(stamps[i] - sent_ms));
  }
  if (trace) {
    for (std::size_t i = 0; i < sent.size(); ++i) {
      std::fprintf(stderr, "press %zu sent_ns=%lld\n", i, static_cast<long long>(sent[i]));
    }
  }

  const double elapsed_ms = static_cast<double>(sent.back() - sent.front()) / kNsPerMs;
  const long long stamped_ms =
      allStamped ? static_cast<long long>(static_cast<std::uint32_t>(stamps.back() - stamps.front()))
                 : -1;
  std::printf("taps=%d interval_ms=%d elapsed_ms=%.6f max_late_us=%.1f max_send_us=%.1f realtime=%d"
              " stamped_ms=%lld max_stamp_lag_ms=%lld\n",
              count, interval_ms, elapsed_ms, static_cast<double>(max_late) / 1000.0,
              static_cast<double>(max_send) / 1000.0, realtime ? 1 : 0, stamped_ms,
              allStamped ? static_cast<long long>(max_lag) : -1LL);
  return 0;
}
