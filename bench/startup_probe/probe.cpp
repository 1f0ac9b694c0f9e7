/*
 * Runs a program as a child process, finds its window on the X display and follows that window's
 * picture until it matches or stops changing. The waiting methods alternate between Look, which
 * grabs the picture only if something may have changed, and Pump, which sleeps until X events or
 * the child's end and passes events to Handle. Handle adopts the window, marks it dirty on damage
 * and stamps the time that the waits report. Start must come before the waits and Close, which
 * rely on the child's pid.
 */
#include "bench/startup_probe/probe.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "bench/monotonic_clock.h"
#include "bench/startup_probe/failure.h"
#include "bench/startup_probe/process_usage.h"

namespace bench {
namespace {

// A picture that has not changed for this long counts as settled.
constexpr std::int64_t kSettleNs = 500 * kNsPerMs;
constexpr std::int64_t kSettleTimeoutNs = 10000 * kNsPerMs;
constexpr std::int64_t kCloseGraceNs = 3000 * kNsPerMs;
constexpr std::int64_t kTermGraceNs = 2000 * kNsPerMs;

// A zero mask is caught because countr_zero would return the full width of the type, and shifting
// by that is undefined. Mask 0xFF00 gives 8.
int Shift(unsigned long mask) { return mask == 0 ? 0 : std::countr_zero(mask); }

std::optional<Picture> Grab(Display* display, Window window) {
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display, window, &attributes) ||
      attributes.map_state != IsViewable) {
    return std::nullopt;
  }
  XImage* image = XGetImage(display, window, 0, 0, static_cast<unsigned>(attributes.width),
                            static_cast<unsigned>(attributes.height), AllPlanes, ZPixmap);
  if (image == nullptr) return std::nullopt;
  Picture picture{attributes.width, attributes.height, {}};
  picture.rgb.reserve(static_cast<std::size_t>(attributes.width * attributes.height * 3));
  const unsigned long masks[3] = {image->red_mask, image->green_mask, image->blue_mask};
  for (int y = 0; y < attributes.height; ++y) {
    for (int x = 0; x < attributes.width; ++x) {
      const unsigned long pixel = XGetPixel(image, x, y);
      for (unsigned long mask : masks) {
        // Scales each channel to 0..255 whatever the visual's depth: with a red mask of 0xF800 the
        // shift is 11 and top is 31, so a raw 16 becomes 16 * 255 / 31 = 131.
        const unsigned long value = (pixel & mask) >> Shift(mask);
        const unsigned long top = mask >> Shift(mask);
        picture.rgb.push_back(static_cast<unsigned char>(top == 0 ? 0 : value * 255 / top));
      }
    }
  }
  XDestroyImage(image);
  return picture;
}

std::optional<long> WindowPid(Display* display, Window window) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", False);
  Atom type = None;
  int format = 0;
  unsigned long items = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &items, &after, &data) != Success) {
    return std::nullopt;
  }
  std::optional<long> pid;
  // Xlib hands back 32-bit property items as an array of long, even where long has 64 bits, hence
  // the cast. A window without the property yields nullopt.
  if (data != nullptr && format == 32 && items == 1) pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

}  // namespace

Probe::Probe(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
  int error_base = 0;
  if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
    Fail("the X server has no DAMAGE extension");
  }
  // Set before the program is started, and pushed to the server by the XSync below, so that the
  // creation of its first window can't be missed.
  XSelectInput(display_, root_, SubstructureNotifyMask);
  // Keep the pointer off the window so that it cannot take part in the picture.
  XWarpPointer(display_, None, root_, 0, 0, 0, 0, 0, 0);
  XSync(display_, False);
}

void Probe::Start(std::vector<char*>& command) {
  start_ns_ = Now();
  pid_ = fork();
  if (pid_ < 0) Fail(std::string("fork: ") + std::strerror(errno));
  if (pid_ == 0) {
    // The child must not hold the probe's X connection. If exec fails it leaves through _exit,
    // which skips the exit handlers and stdio buffers copied from the parent; the parent then sees
    // the child end.
    close(ConnectionNumber(display_));
    execvp(command[0], command.data());
    std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", command[0], std::strerror(errno));
    _exit(127);
  }
  pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
}

std::int64_t Probe::WaitForPicture(const Picture& wanted, int timeout_s) {
  const std::int64_t deadline = start_ns_ + timeout_s * 1000 * kNsPerMs;
  while (true) {
    // The time returned is when the last event before this look was handled, so the cost of
    // grabbing and comparing isn't counted.
    if (const auto seen = Look(); seen && *seen == wanted) return seen_ns_;
    if (!Pump(deadline) || Now() >= deadline) Fail(Explain("its complete picture"));
  }
}

std::pair<Picture, std::int64_t> Probe::WaitForSettled() {
  const std::int64_t deadline = Now() + kSettleTimeoutNs;
  std::optional<Picture> last;
  dirty_ = true;
  std::int64_t changed_ns = 0;
  while (true) {
    // Damage that leaves the same pixels doesn't restart the wait. seen_ns_ may lie well before
    // this call: if the last event was 600 ms ago, the first grab already satisfies the 500 ms and
    // the method returns at once.
    if (auto seen = Look(); seen && seen != last) {
      last = std::move(seen);
      changed_ns = seen_ns_;
    }
    if (last && Now() - changed_ns >= kSettleNs) return {*last, changed_ns};
    if (Now() >= deadline) Fail(Explain("its picture to settle"));
    const std::int64_t wake = last ? changed_ns + kSettleNs : deadline;
    Pump(std::min(wake, deadline));
  }
}

void Probe::Leave(std::int64_t ns) {
  const std::int64_t until = Now() + ns;
  while (Now() < until) {
    if (Pump(until)) Look();
  }
}

std::pair<int, rusage> Probe::Close() {
  if (window_ != None) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window_;
    event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display_, window_, False, NoEventMask, &event);
    // AwaitExit polls before it makes any Xlib call that would flush, so without this the request
    // could sit in the buffer for the whole grace period.
    XFlush(display_);
  }
  // Signals go to the process that Start made, which may be a wrapper around the window's owner.
  if (!AwaitExit(kCloseGraceNs)) {
    kill(pid_, SIGTERM);
    if (!AwaitExit(kTermGraceNs)) kill(pid_, SIGKILL);
  }
  int status = 0;
  rusage usage{};
  wait4(pid_, &status, 0, &usage);
  exited_ = true;
  return {status, usage};
}

Probe::~Probe() {
  if (pid_ > 0 && !exited_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::string Probe::Explain(const std::string& what) const {
  if (exited_) return "the program ended before showing " + what;
  if (window_ == None) return "the program showed no window in time";
  return "timed out waiting for " + what;
}

std::optional<Picture> Probe::Look() {
  if (window_ == None || !dirty_) return std::nullopt;
  dirty_ = false;
  return Grab(display_, window_);
}

bool Probe::Pump(std::int64_t deadline) {
  // XPending comes first because events already read into Xlib's queue no longer make the socket
  // readable, and poll would sleep past them.
  while (!XPending(display_)) {
    const std::int64_t left = deadline - Now();
    if (left <= 0) return false;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {pidfd_, POLLIN, 0}};
    // Without a pidfd, look at the child now and then; never spin.
    const int timeout = pidfd_ >= 0 ? static_cast<int>((left + kNsPerMs - 1) / kNsPerMs)
                                     : std::min<int>(50, static_cast<int>(left / kNsPerMs) + 1);
    // The timeout is rounded up to whole milliseconds: with 0.3 ms left it is 1, where 0 would
    // make the loop spin until the deadline.
    poll(fds, pidfd_ >= 0 ? 2 : 1, timeout);
    if (!exited_ && Ended()) {
      exited_ = true;
      Fail(Explain("anything"));
    }
    if (fds[0].revents & (POLLERR | POLLHUP)) Fail("lost the X connection");
  }
  while (XPending(display_)) {
    XEvent event;
    XNextEvent(display_, &event);
    Handle(event);
  }
  return true;
}

void Probe::Handle(const XEvent& event) {
  seen_ns_ = Now();
  if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
    const Window created = event.xcreatewindow.window;
    // A window manager may move the window into a frame, after which root_ no longer reports its
    // mapping; this interest stays with the window itself.
    XSelectInput(display_, created, StructureNotifyMask);
    // It may have been mapped before it heard our interest.
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, created, &attributes) &&
        attributes.map_state == IsViewable) {
      Adopt(created);
    }
  } else if (event.type == MapNotify) {
    Adopt(event.xmap.window);
    // A window manager maps its frame after the client inside it, whose own
    // MapNotify came before our interest in it if the client was mapped
    // before we heard of it: then only the frame's map tells.
    if (window_ == None) AdoptChildOf(event.xmap.window);
  } else if (event.type == damage_event_ + XDamageNotify) {
    const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
    if (damage.drawable == window_) {
      // Reports come only when the damage goes from empty to non-empty, so it has to be emptied
      // here for the next one to arrive. repaints_ thus counts reports, not single drawing
      // operations.
      XDamageSubtract(display_, damage.damage, None, None);
      dirty_ = true;
      ++repaints_;
    }
  } else if (event.type == DestroyNotify && event.xdestroywindow.window == window_) {
    window_ = None;
  }
}

// Takes the first mapped window of our program as the one to watch. A
// window of one pixel or none is a placeholder, not the one to watch
// (Wine maps a Windows program's zero-size task-bar owner as 1 x 1;
// docs/quirks.md: wine-maps-zero-size-window).
void Probe::Adopt(Window window) {
  if (window_ != None) return;
  const std::optional<long> owner = WindowPid(display_, window);
  if (!owner || !RunsBelow(*owner, pid_)) return;
  XWindowAttributes attributes{};
  if (!XGetWindowAttributes(display_, window, &attributes) ||
      (attributes.width <= 1 && attributes.height <= 1)) {
    return;
  }
  watched_ = static_cast<pid_t>(*owner);
  window_ = window;
  // Whatever was drawn before the damage watch began is seen by the next look.
  XDamageCreate(display_, window_, XDamageReportNonEmpty);
  dirty_ = true;
}

void Probe::AdoptChildOf(Window frame) {
  Window root = None, parent = None;
  Window* children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(display_, frame, &root, &parent, &children, &count)) return;
  for (unsigned int i = 0; i < count && window_ == None; ++i) {
    XWindowAttributes attributes{};
    if (XGetWindowAttributes(display_, children[i], &attributes) &&
        attributes.map_state != IsUnmapped) {
      Adopt(children[i]);
    }
  }
  if (children != nullptr) XFree(children);
}

bool Probe::Ended() const {
  // Zeroed because waitid also returns 0 when nothing has ended; si_pid then stays 0 and the
  // comparison fails. WNOWAIT leaves the child unreaped so that wait4 in Close can still collect
  // its usage.
  siginfo_t info{};
  return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
         info.si_pid == pid_;
}

bool Probe::AwaitExit(std::int64_t ns) {
  const std::int64_t until = Now() + ns;
  while (Now() < until) {
    if (Ended()) return true;
    pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {pidfd_, POLLIN, 0}};
    poll(fds, pidfd_ >= 0 ? 2 : 1, pidfd_ >= 0 ? static_cast<int>(ns / kNsPerMs) : 20);
    // Events are dropped here, as the picture no longer matters, but they must be read: left on
    // the socket they would make each poll return at once.
    while (XPending(display_)) {
      XEvent event;
      XNextEvent(display_, &event);
    }
  }
  return false;
}

}  // namespace bench
