/*
 * Carries out one measurement from launch to exit and builds its report line piece by piece. A
 * Probe starts the program and waits for its picture, two readings of /proc bracket the optional
 * idle stretch, and Close supplies the exit status and resource usage. The order matters: what
 * comes from /proc has to be read while the process still exists, so those readings precede Close.
 */
#include "bench/startup_probe/measure.h"

#include <sys/time.h>
#include <sys/wait.h>

#include <cstdio>
#include <optional>
#include <tuple>

#include "bench/monotonic_clock.h"
#include "bench/startup_probe/picture.h"
#include "bench/startup_probe/probe.h"
#include "bench/startup_probe/process_usage.h"

namespace bench {
namespace {

// Each piece is cut at 511 characters, and the values must match the format in type and order, as
// for printf.
std::string Format(const char* format, auto... values) {
  char line[512];
  std::snprintf(line, sizeof line, format, values...);
  return line;
}

long long Microseconds(const timeval& time) {
  return static_cast<long long>(time.tv_sec) * 1000000 + time.tv_usec;
}

}  // namespace

std::string Measure(Display* display, Options& options) {
  // Read before the launch, so that an unreadable file ends the run before any program is started.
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
  // watched() can be a process below a wrapper, whereas the usage from Close belongs to the
  // process that was started, so hwm_kib and maxrss_kib may describe different processes.
  const std::string status = ReadFile("/proc/" + std::to_string(probe.watched()) + "/status");
  const long long hwm = StatusField(status, "VmHWM");
  const Usage last = ReadUsage(probe.watched());
  const auto [exit_status, usage] = probe.Close();
  // Death by a signal is reported the way shells do, as 128 plus its number: SIGTERM, 15, gives
  // exit=143.
  report += Format(" hwm_kib=%lld maxrss_kib=%ld threads=%d exit=%d", hwm, usage.ru_maxrss,
                   last.threads,
                   WIFEXITED(exit_status) ? WEXITSTATUS(exit_status) : 128 + WTERMSIG(exit_status));
  // The whole life of the program, from exec to exit, all threads.
  report += Format(" user_us=%lld sys_us=%lld vcsw=%ld ivcsw=%ld", Microseconds(usage.ru_utime),
                   Microseconds(usage.ru_stime), usage.ru_nvcsw, usage.ru_nivcsw);
  return report;
}

}  // namespace bench
