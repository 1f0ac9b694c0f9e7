#include "forms/qt/time_slice.h"

#include <sched.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstdint>

namespace forms {

namespace {

// The kernel's struct sched_attr (first version); glibc has no wrapper.
struct SchedAttr {
  std::uint32_t size;
  std::uint32_t sched_policy;
  std::uint64_t sched_flags;
  std::int32_t sched_nice;
  std::uint32_t sched_priority;
  std::uint64_t sched_runtime;  // for SCHED_OTHER: the requested slice, ns
  std::uint64_t sched_deadline;
  std::uint64_t sched_period;
};

constexpr std::uint64_t kResetOnFork = 0x01;     // SCHED_FLAG_RESET_ON_FORK
constexpr std::uint64_t kShortestSliceNs = 100'000;  // the kernel's lower bound

}  // namespace

void RequestShortTimeSlice() {
#ifdef SYS_sched_setattr
  SchedAttr current{};
  // Keep the policy and nice value the user started us with.
  if (::syscall(SYS_sched_getattr, 0, &current, sizeof current, 0) != 0) return;
  if (current.sched_policy != SCHED_OTHER) return;
  SchedAttr wanted = current;
  wanted.size = sizeof wanted;
  wanted.sched_flags = current.sched_flags & kResetOnFork;
  wanted.sched_runtime = kShortestSliceNs;
  static_cast<void>(::syscall(SYS_sched_setattr, 0, &wanted, 0));
#endif
}

}  // namespace forms
