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
// width, height, with --idle: idle_s, idle_ticks (utime+stime in clock
// ticks), idle_cpu_us (on-CPU time of all threads), idle_vcsw, idle_ivcsw
// (context switches of all threads), idle_repaints (damage reports); then
// hwm_kib (VmHWM just before closing), maxrss_kib (wait4), threads, exit
// (status), and from wait4 over the program's whole life, all threads:
// user_us, sys_us (CPU time), vcsw, ivcsw (voluntary and involuntary
// context switches).
// Exit status 0 when everything was measured, 1 otherwise.
#include <X11/Xlib.h>

#include <cstdio>
#include <string>

#include "bench/startup_probe/failure.h"
#include "bench/startup_probe/measure.h"
#include "bench/startup_probe/options.h"

namespace {

int x_errors = 0;
int CountXError(Display*, XErrorEvent*) {
  // Windows come and go while we look at them; a vanished one is no fault.
  ++x_errors;
  return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
  try {
    bench::Options options = bench::ParseOptions(argc, argv);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
      bench::Fail(std::string("cannot open display \"") + XDisplayName(nullptr) + "\"");
    }
    XSetErrorHandler(CountXError);
    const std::string report = bench::Measure(display, options);
    XCloseDisplay(display);
    std::printf("%s\n", report.c_str());
    return 0;
  } catch (const bench::Failure& failure) {
    std::fprintf(stderr, "startup_probe: %s\n", failure.what());
    return 1;
  }
}
