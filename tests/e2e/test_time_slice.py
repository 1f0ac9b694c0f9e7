"""On a busy machine the key-down is handled sooner when the program's
threads run with a short time slice: every thread of the program runs with
the kernel's shortest one."""

import ctypes
import os
import platform
import threading

import e2e_case

SHORTEST_NS = 100_000
SCHED_GETATTR = {"x86_64": 315, "i686": 352, "i386": 352}.get(platform.machine())
SCHED_SETATTR = {"x86_64": 314, "i686": 351, "i386": 351}.get(platform.machine())


class SchedAttr(ctypes.Structure):
    _fields_ = [("size", ctypes.c_uint32), ("policy", ctypes.c_uint32),
                ("flags", ctypes.c_uint64), ("nice", ctypes.c_int32),
                ("priority", ctypes.c_uint32), ("runtime", ctypes.c_uint64),
                ("deadline", ctypes.c_uint64), ("period", ctypes.c_uint64)]


_libc = ctypes.CDLL(None, use_errno=True)


def slice_ns(tid):
    attr = SchedAttr()
    if _libc.syscall(SCHED_GETATTR, tid, ctypes.byref(attr), ctypes.sizeof(attr), 0) != 0:
        raise OSError(ctypes.get_errno(), f"sched_getattr({tid})")
    return attr.runtime


def kernel_keeps_slices():
    """Whether this kernel keeps a requested slice (Linux 6.12 and later):
    asked on a thread of its own, which then ends."""
    kept = []

    def probe():
        attr = SchedAttr(size=ctypes.sizeof(SchedAttr), runtime=SHORTEST_NS)
        kept.append(_libc.syscall(SCHED_SETATTR, 0, ctypes.byref(attr), 0) == 0
                    and slice_ns(0) == SHORTEST_NS)

    thread = threading.Thread(target=probe)
    thread.start()
    thread.join()
    return kept == [True]


class TimeSlice(e2e_case.DesktopCase):
    def test_every_thread_runs_with_the_shortest_slice(self):
        if SCHED_GETATTR is None:
            self.skipTest(f"no sched_getattr number known for {platform.machine()}")
        if not kernel_keeps_slices():
            self.skipTest("this kernel does not keep a requested time slice")
        program = self.launch()
        # Shown, so Qt's reader thread and the bus threads are all running.
        self.desktop.wait_display(program, e2e_case.START_TEXT)
        tids = [int(t) for t in os.listdir(f"/proc/{program.proc.pid}/task")]
        self.assertGreater(len(tids), 1, "Qt's event reader thread is missing")
        for tid in tids:
            with open(f"/proc/{program.proc.pid}/task/{tid}/comm") as f:
                name = f.read().strip()
            self.assertEqual(slice_ns(tid), SHORTEST_NS, f"thread {tid} ({name})")


if __name__ == "__main__":
    e2e_case.main()
