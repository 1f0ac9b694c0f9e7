"""The processes a test starts, found and stopped by their process ids.

A test becomes the subreaper of what it starts, so that grandchildren whose
parent dies (D-Bus activated services, the accessibility bus) are still
found among its descendants; stop_process() ends a process with everything
it started, by pid: TERM, then KILL. Program is the program under test as
one such process.
"""

import ctypes
import os
import select
import signal
import subprocess
import time

from waiting import SLOW

PR_SET_CHILD_SUBREAPER = 36


def _children_by_parent():
    table = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            # Bytes: a process name need not be UTF-8.
            with open(f"/proc/{entry}/stat", "rb") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat.rsplit(b")", 1)[1].split()[1])
        table.setdefault(ppid, []).append(int(entry))
    return table


def descendants(pid):
    """Process ids of everything pid started, deepest first."""
    table = _children_by_parent()
    found, stack = [], [pid]
    while stack:
        for child in table.get(stack.pop(), []):
            found.append(child)
            stack.append(child)
    return list(reversed(found))


def signal_pid(pid, sig):
    """Sends sig to pid, if it is still there."""
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass


def reap_pid(pid, timeout):
    """Waits for our own child pid to end; True when it is gone. Of a pid
    that is not our child, says at once whether it is gone."""
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        try:
            done, _ = os.waitpid(pid, os.WNOHANG)
        except ChildProcessError:
            return not os.path.exists(f"/proc/{pid}")
        if done:
            return True
        time.sleep(0.01)
    return False


def stop_process(proc, timeout=5.0):
    """Stops a Popen and everything it started, by pid: TERM, then KILL."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        for pid in descendants(proc.pid):
            signal_pid(pid, sig)
        if proc.poll() is None:
            signal_pid(proc.pid, sig)
        try:
            proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            continue
        if not descendants(proc.pid):
            break


def reap_orphans():
    """Ends whatever our own children left behind (we are their subreaper)."""
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = descendants(os.getpid())
        if not pids:
            return
        for pid in pids:
            signal_pid(pid, sig)
        for pid in pids:
            reap_pid(pid, 2.0)


def become_subreaper():
    # Grandchildren whose parent dies (D-Bus activated services, the
    # accessibility bus) are re-parented to us, so we can still find them.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except OSError:
        pass


def read_line(fd, timeout, what):
    """One line a process writes to fd (its answer), within timeout."""
    deadline = time.monotonic() + timeout * SLOW
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([fd], [], [], left)[0]:
            raise TimeoutError(f"timed out waiting for {what}")
        chunk = os.read(fd, 256)
        if not chunk:
            raise RuntimeError(f"{what}: the process ended without answering")
        data += chunk
    return data.decode().strip()


class Program:
    """The program under test, started on a desktop."""

    def __init__(self, desktop, proc):
        self.desktop, self.proc = desktop, proc
        self.window = None
        self.first_geometry = None

    @property
    def pid(self):
        return self.proc.pid

    def returncode(self, timeout=5.0):
        try:
            return self.proc.wait(timeout=timeout * SLOW)
        except subprocess.TimeoutExpired:
            return None

    def stderr_text(self):
        with open(self.proc.stderr_path, encoding="utf-8", errors="replace") as f:
            return f.read()
