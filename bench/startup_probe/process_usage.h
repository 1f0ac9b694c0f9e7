// What /proc tells about the program under test: who started it, what it
// has cost, and its status fields.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

namespace bench {

// A process and all its threads.
struct Usage {
  long long ticks = 0;        // utime + stime, in clock ticks
  long long cpu_ns = 0;       // on-CPU time (schedstat)
  long long voluntary = 0;    // context switches
  long long involuntary = 0;
  int threads = 0;
};

Usage ReadUsage(pid_t pid);

// Whether `pid` is `ancestor` or runs below it, as a program started
// through a wrapper (strace, valgrind) does.
bool RunsBelow(long pid, pid_t ancestor);

// The whole text of a file; empty when it can't be read (a process gone).
std::string ReadFile(const std::string& path);

// The number after "name:" in a /proc status text; -1 when it is missing.
long long StatusField(const std::string& status, std::string_view name);

}  // namespace bench
