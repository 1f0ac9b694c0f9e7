"""Every core the test may use kept busy, for as long as a with block runs:
one spinning process per CPU of this process's affinity mask (on a machine
whose other cores are kept for something else, "every core" is the cores
this test is allowed), started and stopped by their pids.

Each loop also ends by itself after `seconds`, so none outlives a test that
is killed before it can stop them; they join the desktop's guard group
(processes.desktop_group) too.
"""

import os
import subprocess
import sys

import processes

SPIN = "import time\nend = time.monotonic() + {seconds}\nwhile time.monotonic() < end: pass\n"


def cores():
    """How many CPUs this process may run on."""
    return len(os.sched_getaffinity(0))


class BusyCores:
    def __init__(self, seconds, count=None):
        self.seconds, self.count = seconds, count or cores()
        self.procs = []
        self.loads = []

    def __enter__(self):
        code = SPIN.format(seconds=self.seconds)
        for _ in range(self.count):
            self.procs.append(subprocess.Popen(
                [sys.executable, "-c", code], stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                process_group=processes.desktop_group()))
        return self

    def sample(self):
        """Notes the one-minute load average now; returns it."""
        load = os.getloadavg()[0]
        self.loads.append(load)
        return load

    def __exit__(self, *exc):
        self.sample()
        for proc in self.procs:
            processes.stop_process(proc)
        self.procs = []

    def describe(self):
        return (f"{self.count} busy loops, load average {min(self.loads):.1f}-"
                f"{max(self.loads):.1f}" if self.loads else f"{self.count} busy loops")
