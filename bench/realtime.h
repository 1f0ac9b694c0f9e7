// The bench's own senders must not be late because the machine is busy:
// they run at real-time priority when allowed. The program under test keeps
// its ordinary priority.
#pragma once

#include <sched.h>

namespace bench {

inline bool TryRealtime() {
  sched_param param{};
  param.sched_priority = 50;
  return sched_setscheduler(0, SCHED_FIFO, &param) == 0;
}

}  // namespace bench
