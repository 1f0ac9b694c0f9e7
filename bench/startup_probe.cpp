// Starts a program on the current X display and measures its start and its
// rest: the time from exec to the first complete paint of its window, its
// peak resident memory, and optionally what it costs while left alone.
//
// "Complete" means: the window shows exactly the picture of a reference
// image. The probe records that image itself, from a run left to settle
// (--reference), and later runs compare against it (--expect). It watches
// the window with XDamage, so it looks only when the program has drawn.
//
// Usage: startup_probe (--reference FILE | --expect FILE) [--idle SECONDS]
//                      [--timeout SECONDS] -- PROGRAM [ARGS...]
// Output, one line of key=value pairs on stdout: paint_ms (exec to first
// complete paint; with --reference, to the last change before it settled),
// width, height, hwm_kib (VmHWM just before closing), maxrss_kib (wait4),
// threads, and with --idle: idle_s, idle_ticks (utime+stime in clock ticks),
// idle_cpu_us (on-CPU time of all threads), idle_vcsw, idle_ivcsw (context
// switches of all threads), idle_repaints (damage reports); exit (status).
// Exit status 0 when everything was measured, 1 otherwise.
#include "bench/monotonic_clock.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace {

using bench::kNsPerMs;
using bench::Now;
// A picture that has not changed for this long counts as settled.
constexpr std::int64_t kSettleNs = 500 * kNsPerMs;
constexpr std::int64_t kSettleTimeoutNs = 10000 * kNsPerMs;
constexpr std::int64_t kCloseGraceNs = 3000 * kNsPerMs;
constexpr std::int64_t kTermGraceNs = 2000 * kNsPerMs;

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// Unwinds to main, so that the program under test is stopped on the way.
[[noreturn]] void Fail(const std::string& message) { throw Failure(message); }

int x_errors = 0;
int CountXError(Display*, XErrorEvent*) {
  // Windows come and go while we look at them; a vanished one is no fault.
  ++x_errors;
  return 0;
}

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> rgb;
  bool operator==(const Picture&) const = default;
};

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
        const unsigned long value = (pixel & mask) >> Shift(mask);
        const unsigned long top = mask >> Shift(mask);
        picture.rgb.push_back(static_cast<unsigned char>(top == 0 ? 0 : value * 255 / top));
      }
    }
  }
  XDestroyImage(image);
  return picture;
}

void WritePpm(const std::string& path, const Picture& picture) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << picture.width << ' ' << picture.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(picture.rgb.data()),
            static_cast<std::streamsize>(picture.rgb.size()));
  if (!out) Fail("cannot write the reference picture " + path);
}

Picture ReadPpm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string magic;
  int max = 0;
  Picture picture;
  in >> magic >> picture.width >> picture.height >> max;
  in.get();
  if (!in || magic != "P6" || max != 255 || picture.width <= 0 || picture.height <= 0) {
    Fail("cannot read the reference picture " + path + " (a binary PPM, as --reference writes)");
  }
  picture.rgb.resize(static_cast<std::size_t>(picture.width * picture.height * 3));
  in.read(reinterpret_cast<char*>(picture.rgb.data()),
          static_cast<std::streamsize>(picture.rgb.size()));
  if (!in) Fail("the reference picture " + path + " is cut short");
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
  if (data != nullptr && format == 32 && items == 1) pid = *reinterpret_cast<long*>(data);
  if (data != nullptr) XFree(data);
  return pid;
}

// The parent of a process, from /proc; 0 when it is gone.
pid_t ParentOf(pid_t pid);

// Whether `pid` is `ancestor` or runs below it, as a program started
// through a wrapper (strace, valgrind) does.
bool RunsBelow(long pid, pid_t ancestor) {
  for (int depth = 0; pid > 1 && depth < 16; ++depth) {
    if (pid == ancestor) return true;
    pid = ParentOf(static_cast<pid_t>(pid));
  }
  return false;
}

// What /proc tells about a process and all its threads.
struct Usage {
  long long ticks = 0;
  long long cpu_ns = 0;
  long long voluntary = 0;
  long long involuntary = 0;
  int threads = 0;
};

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

pid_t ParentOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const auto close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(stat.substr(close + 2));
  std::string state;
  long parent = 0;
  fields >> state >> parent;
  return static_cast<pid_t>(parent);
}

long long StatusField(const std::string& status, std::string_view name) {
  const std::string key = std::string(name) + ":";
  const auto at = status.find(key);
  if (at == std::string::npos) return -1;
  return std::strtoll(status.c_str() + at + key.size(), nullptr, 10);
}

Usage ReadUsage(pid_t pid) {
  Usage usage;
  const std::string base = "/proc/" + std::to_string(pid);
  // utime and stime are fields 14 and 15, counted after the parenthesised name.
  const std::string stat = ReadFile(base + "/stat");
  const auto close = stat.rfind(')');
  if (close != std::string::npos) {
    std::istringstream fields(stat.substr(close + 2));
    std::string field;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
      if (i == 14 || i == 15) usage.ticks += std::stoll(field);
    }
  }
  DIR* tasks = opendir((base + "/task").c_str());
  if (tasks == nullptr) return usage;
  while (const dirent* entry = readdir(tasks)) {
    if (entry->d_name[0] == '.') continue;
    const std::string task = base + "/task/" + entry->d_name;
    usage.cpu_ns += std::strtoll(ReadFile(task + "/schedstat").c_str(), nullptr, 10);
    const std::string status = ReadFile(task + "/status");
    usage.voluntary += StatusField(status, "voluntary_ctxt_switches");
    usage.involuntary += StatusField(status, "nonvoluntary_ctxt_switches");
    ++usage.threads;
  }
  closedir(tasks);
  return usage;
}

struct Options {
  std::string reference;  // record into this file
  std::string expect;     // compare against this file
  int idle_s = 0;
  int timeout_s = 15;  // for the complete picture
  std::vector<char*> command;
};

Options ParseOptions(int argc, char* argv[]) {
  Options options;
  int i = 1;
  for (; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--") {
      ++i;
      break;
    }
    if (i + 1 >= argc) Fail("option " + std::string(arg) + " needs a value");
    if (arg == "--reference") {
      options.reference = argv[++i];
    } else if (arg == "--expect") {
      options.expect = argv[++i];
    } else if (arg == "--idle" || arg == "--timeout") {
      const std::string_view value = argv[++i];
      int& seconds = arg == "--idle" ? options.idle_s : options.timeout_s;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      if (error != std::errc() || end != value.data() + value.size() || seconds < 1) {
        Fail(std::string(arg) + " wants a whole number of seconds, not '" + std::string(value) + "'");
      }
    } else {
      Fail("unknown option '" + std::string(arg) + "'");
    }
  }
  if (options.reference.empty() == options.expect.empty()) {
    Fail("give exactly one of --reference FILE and --expect FILE");
  }
  for (; i < argc; ++i) options.command.push_back(argv[i]);
  if (options.command.empty()) Fail("no program given after --");
  options.command.push_back(nullptr);
  return options;
}

class Probe {
 public:
  explicit Probe(Display* display) : display_(display), root_(DefaultRootWindow(display)) {
    int error_base = 0;
    if (!XDamageQueryExtension(display_, &damage_event_, &error_base)) {
      Fail("the X server has no DAMAGE extension");
    }
    XSelectInput(display_, root_, SubstructureNotifyMask);
    // Keep the pointer off the window so that it cannot take part in the picture.
    XWarpPointer(display_, None, root_, 0, 0, 0, 0, 0, 0);
    XSync(display_, False);
  }

  void Start(std::vector<char*>& command) {
    start_ns_ = Now();
    pid_ = fork();
    if (pid_ < 0) Fail(std::string("fork: ") + std::strerror(errno));
    if (pid_ == 0) {
      close(ConnectionNumber(display_));
      execvp(command[0], command.data());
      std::fprintf(stderr, "startup_probe: cannot run %s: %s\n", command[0], std::strerror(errno));
      _exit(127);
    }
    pidfd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  }

  // Handles events until the window shows `wanted`; returns when it did.
  std::int64_t WaitForPicture(const Picture& wanted, int timeout_s) {
    const std::int64_t deadline = start_ns_ + timeout_s * 1000 * kNsPerMs;
    while (true) {
      if (const auto seen = Look(); seen && *seen == wanted) return seen_ns_;
      if (!Pump(deadline) || Now() >= deadline) Fail(Explain("its complete picture"));
    }
  }

  // Handles events until the picture has not changed for a while.
  std::pair<Picture, std::int64_t> WaitForSettled() {
    const std::int64_t deadline = Now() + kSettleTimeoutNs;
    std::optional<Picture> last;
    dirty_ = true;
    std::int64_t changed_ns = 0;
    while (true) {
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

  // Lets the program be for `ns`, counting its repaints.
  void Leave(std::int64_t ns) {
    const std::int64_t until = Now() + ns;
    while (Now() < until) {
      if (Pump(until)) Look();
    }
  }

  int repaints() const { return repaints_; }
  // The process that owns the window: the program itself, below any wrapper.
  pid_t watched() const { return watched_; }

  // Asks the window to close, as its close button does; insists if ignored.
  std::pair<int, rusage> Close() {
    if (window_ != None) {
      XEvent event{};
      event.xclient.type = ClientMessage;
      event.xclient.window = window_;
      event.xclient.message_type = XInternAtom(display_, "WM_PROTOCOLS", False);
      event.xclient.format = 32;
      event.xclient.data.l[0] = static_cast<long>(XInternAtom(display_, "WM_DELETE_WINDOW", False));
      event.xclient.data.l[1] = CurrentTime;
      XSendEvent(display_, window_, False, NoEventMask, &event);
      XFlush(display_);
    }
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

  ~Probe() {
    if (pid_ > 0 && !exited_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

 private:
  std::string Explain(const std::string& what) const {
    if (exited_) return "the program ended before showing " + what;
    if (window_ == None) return "the program showed no window in time";
    return "timed out waiting for " + what;
  }

  // The window's picture, when something may have changed since the last look.
  std::optional<Picture> Look() {
    if (window_ == None || !dirty_) return std::nullopt;
    dirty_ = false;
    return Grab(display_, window_);
  }

  // Handles what arrives before `deadline`; false when nothing did in time.
  bool Pump(std::int64_t deadline) {
    while (!XPending(display_)) {
      const std::int64_t left = deadline - Now();
      if (left <= 0) return false;
      pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {pidfd_, POLLIN, 0}};
      // Without a pidfd, look at the child now and then; never spin.
      const int timeout = pidfd_ >= 0 ? static_cast<int>((left + kNsPerMs - 1) / kNsPerMs)
                                       : std::min<int>(50, static_cast<int>(left / kNsPerMs) + 1);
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

  void Handle(const XEvent& event) {
    seen_ns_ = Now();
    if (event.type == CreateNotify && event.xcreatewindow.parent == root_) {
      const Window created = event.xcreatewindow.window;
      XSelectInput(display_, created, StructureNotifyMask);
      // It may have been mapped before it heard our interest.
      XWindowAttributes attributes{};
      if (XGetWindowAttributes(display_, created, &attributes) &&
          attributes.map_state == IsViewable) {
        Adopt(created);
      }
    } else if (event.type == MapNotify) {
      Adopt(event.xmap.window);
    } else if (event.type == damage_event_ + XDamageNotify) {
      const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
      if (damage.drawable == window_) {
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
  // (Wine maps a Windows program's zero-size task-bar owner as 1 x 1).
  void Adopt(Window window) {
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

  // Whether the program has ended, leaving it to be reaped with its usage.
  bool Ended() const {
    siginfo_t info{};
    return waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == pid_;
  }

  bool AwaitExit(std::int64_t ns) {
    const std::int64_t until = Now() + ns;
    while (Now() < until) {
      if (Ended()) return true;
      pollfd fds[2] = {{ConnectionNumber(display_), POLLIN, 0}, {pidfd_, POLLIN, 0}};
      poll(fds, pidfd_ >= 0 ? 2 : 1, pidfd_ >= 0 ? static_cast<int>(ns / kNsPerMs) : 20);
      while (XPending(display_)) {
        XEvent event;
        XNextEvent(display_, &event);
      }
    }
    return false;
  }

  Display* display_;
  Window root_;
  int damage_event_ = 0;
  pid_t pid_ = -1;
  int pidfd_ = -1;
  bool exited_ = false;
  std::int64_t start_ns_ = 0;
  std::int64_t seen_ns_ = 0;
  Window window_ = None;
  pid_t watched_ = -1;
  bool dirty_ = false;
  int repaints_ = 0;
};

std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

std::string Measure(Display* display, Options& options) {
  const std::optional<Picture> wanted =
      options.expect.empty() ? std::nullopt : std::optional(ReadPpm(options.expect));
  Probe probe(display);
  probe.Start(options.command);
  const std::int64_t start = Now();
  std::int64_t painted = 0;
  Picture picture;
  if (wanted) {
    painted = probe.WaitForPicture(*wanted, options.timeout_s);
    picture = *wanted;
  } else {
    std::tie(picture, painted) = probe.WaitForSettled();
    WritePpm(options.reference, picture);
  }
  std::string report = Format("paint_ms=%.3f width=%d height=%d",
                              static_cast<double>(painted - start) / kNsPerMs, picture.width,
                              picture.height);
  if (options.idle_s > 0) {
    // Let the start finish its tail (deferred work, late repaints) first.
    probe.WaitForSettled();
    const int repaints_before = probe.repaints();
    const Usage before = ReadUsage(probe.watched());
    probe.Leave(options.idle_s * 1000 * kNsPerMs);
    const Usage after = ReadUsage(probe.watched());
    report += Format(" idle_s=%d idle_ticks=%lld idle_cpu_us=%lld idle_vcsw=%lld idle_ivcsw=%lld"
                     " idle_repaints=%d idle_threads=%d/%d",
                     options.idle_s, after.ticks - before.ticks,
                     (after.cpu_ns - before.cpu_ns) / 1000, after.voluntary - before.voluntary,
                     after.involuntary - before.involuntary, probe.repaints() - repaints_before,
                     before.threads, after.threads);
  }
  const std::string status = ReadFile("/proc/" + std::to_string(probe.watched()) + "/status");
  const long long hwm = StatusField(status, "VmHWM");
  const Usage last = ReadUsage(probe.watched());
  const auto [exit_status, usage] = probe.Close();
  report += Format(" hwm_kib=%lld maxrss_kib=%ld threads=%d exit=%d", hwm, usage.ru_maxrss,
                   last.threads,
                   WIFEXITED(exit_status) ? WEXITSTATUS(exit_status) : 128 + WTERMSIG(exit_status));
  return report;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    Options options = ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      Fail(std::string("cannot open display \"") + XDisplayName(nullptr) + "\"");
    }
    XSetErrorHandler(CountXError);
    const std::string report = Measure(display, options);
    XCloseDisplay(display);
    std::printf("%s\n", report.c_str());
    return 0;
  } catch (const Failure& failure) {
    std::fprintf(stderr, "startup_probe: %s\n", failure.what());
    return 1;
  }
}
