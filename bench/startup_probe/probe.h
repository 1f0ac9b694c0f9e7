// The probe itself: starts the program, finds its window among the new
// top-level windows, watches it with XDamage, and looks at its picture
// only when the program has drawn.
#pragma once

#include <X11/Xlib.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bench/startup_probe/picture.h"

namespace bench {

class Probe {
 public:
  // Fails when the X server has no DAMAGE extension.
  explicit Probe(Display* display);
  // Kills the program if it is still running.
  ~Probe();

  // Forks and execs command (ending with nullptr); the clock starts here.
  void Start(std::vector<char*>& command);

  // Handles events until the window shows `wanted`; returns when it did.
  std::int64_t WaitForPicture(const Picture& wanted, int timeout_s);

  // Handles events until the picture has not changed for a while; returns
  // it and when it last changed.
  std::pair<Picture, std::int64_t> WaitForSettled();

  // Lets the program be for `ns`, counting its repaints.
  void Leave(std::int64_t ns);

  int repaints() const { return repaints_; }
  // The process that owns the window: the program itself, below any wrapper.
  pid_t watched() const { return watched_; }

  // Asks the window to close, as its close button does; insists if ignored.
  // Returns the wait status and the usage of the program.
  std::pair<int, rusage> Close();

 private:
  std::string Explain(const std::string& what) const;
  // The window's picture, when something may have changed since the last look.
  std::optional<Picture> Look();
  // Handles what arrives before `deadline`; false when nothing did in time.
  bool Pump(std::int64_t deadline);
  void Handle(const XEvent& event);
  void Adopt(Window window);
  void AdoptChildOf(Window frame);  // a mapped child of a frame just mapped
  // Whether the program has ended, leaving it to be reaped with its usage.
  bool Ended() const;
  bool AwaitExit(std::int64_t ns);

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

}  // namespace bench
