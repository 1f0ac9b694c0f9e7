"""The processes a test starts, found and stopped by their process ids.

A test becomes the subreaper of what it starts, so that grandchildren whose
parent dies (D-Bus activated services, the accessibility bus) are still
found among its descendants; stop_process() ends a process with everything
it started, by pid: TERM, then KILL. Program is the program under test as
one such process.

What a desktop starts joins one process group, led by a guard process: a
test killed before it closes its desktop (ctest's timeout sends SIGKILL to
the test alone) leaves the guard to stop, by pid, every process still in
that group and to remove the desktop's folder. describe_group() says how
each of them is doing.
"""

import atexit
import ctypes
import os
import select
import signal
import subprocess
import sys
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
    """Ends whatever our own children left behind (we are their subreaper),
    all but the guard, which a later desktop of this process still needs."""
    guard = _group[0].pid if _group else None
    for sig in (signal.SIGTERM, signal.SIGKILL):
        pids = [pid for pid in descendants(os.getpid()) if pid != guard]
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


# Run by the guard: it waits for the end of the test process (the end of
# its pipe) and then stops, by pid, what is left in its process group, and
# removes the folders the pipe named, a line each.
GUARD = r"""
import os, shutil, signal, sys, time
fd = int(sys.argv[1])
said = b""
while chunk := os.read(fd, 4096):
    said += chunk
me, group = os.getpid(), os.getpgid(0)

def left():
    pids = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != me:
            try:
                with open(f"/proc/{entry}/stat", "rb") as f:
                    fields = f.read().rsplit(b")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group and fields[0] != b"Z":
                pids.append(int(entry))
    return pids

for sig in (signal.SIGTERM, signal.SIGKILL):
    pids = left()
    if not pids:
        break
    if sig == signal.SIGTERM:
        names = []
        for pid in pids:
            try:
                with open(f"/proc/{pid}/comm") as f:
                    names.append(f"{f.read().strip()} {pid}")
            except OSError:
                pass
        # The test's stderr may have gone with it (ctest killed too): the
        # stopping must not end with a broken pipe.
        try:
            os.write(2, ("the test ended without stopping its desktop; the guard stops: "
                         + ", ".join(names) + "\n").encode())
        except OSError:
            pass
    for pid in pids:
        try:
            os.kill(pid, sig)
        except ProcessLookupError:
            pass
    deadline = time.monotonic() + 3
    while left() and time.monotonic() < deadline:
        time.sleep(0.05)
for folder in said.decode().splitlines():
    shutil.rmtree(folder, ignore_errors=True)
"""

_group = None


def desktop_group():
    """The process group for what the desktops start: a guard's, started
    on the first call, which outlives this process by as long as it takes
    to stop what is left in its group."""
    global _group
    if _group is not None and _group[0].poll() is not None:
        os.close(_group[1])
        _group = None
    if _group is None:
        read_end, write_end = os.pipe()
        # The write end is ours alone (os.pipe's ends are not inherited):
        # the guard reads its end of file when this process is gone.
        guard = subprocess.Popen([sys.executable, "-c", GUARD, str(read_end)],
                                 pass_fds=(read_end,), stdin=subprocess.DEVNULL,
                                 process_group=0)
        os.close(read_end)
        _group = (guard, write_end)
    return _group[0].pid


def _end_guard():
    # Registered on import, before any desktop's close, so run after them:
    # the guard then finds nothing left, and is not left running.
    global _group
    if _group is not None:
        os.close(_group[1])
        try:
            _group[0].wait(timeout=10)
        except subprocess.TimeoutExpired:
            pass
        _group = None


atexit.register(_end_guard)


def guard_folder(path):
    """Has the guard remove path (a desktop's own folder) if this process
    ends without removing it."""
    desktop_group()
    os.write(_group[1], (path + "\n").encode())


def _stat(pid):
    """(name, state, parent pid, process group) from /proc/PID/stat, or None."""
    try:
        with open(f"/proc/{pid}/stat", "rb") as f:
            stat = f.read()
    except OSError:
        return None
    name = stat[stat.index(b"(") + 1:stat.rindex(b")")].decode(errors="replace")
    fields = stat.rsplit(b")", 1)[1].split()
    return name, fields[0].decode(), int(fields[1]), int(fields[2])


def describe_group():
    """A line for each process in the desktops' group and each descendant
    of this process: pid, name, state (R running, S sleeping, D in the
    kernel, Z ended and not reaped) and where in the kernel it waits."""
    group = _group[0].pid if _group else None
    pids = set(descendants(os.getpid()))
    if group is not None:
        for entry in os.listdir("/proc"):
            if entry.isdigit() and (_stat(entry) or (0, 0, 0, None))[3] == group:
                pids.add(int(entry))
    lines = []
    for pid in sorted(pids):
        stat = _stat(pid)
        if stat is None:
            continue
        try:
            with open(f"/proc/{pid}/wchan") as f:
                wchan = f.read().strip() or "-"
        except OSError:
            wchan = "?"
        name, state, ppid, _ = stat
        lines.append(f"{pid:>8} {name:<16} state {state} wchan {wchan} parent {ppid}")
    return lines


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


class Launched:
    """A process that another started (the shell, from a desktop entry),
    known by its pid: gone once it has ended, even where its parent has not
    reaped it yet. Its output went to its parent's; its status is its
    parent's to read."""

    stderr_path = os.devnull
    returncode = None

    def __init__(self, pid):
        self.pid = pid

    def poll(self):
        stat = _stat(self.pid)
        return None if stat and stat[1] != "Z" else 0

    def wait(self, timeout=None):
        deadline = time.monotonic() + (timeout if timeout is not None else 1e9)
        while self.poll() is None:
            if time.monotonic() > deadline:
                raise subprocess.TimeoutExpired(str(self.pid), timeout)
            time.sleep(0.01)
        return None

    def stop(self, timeout=5.0):
        """TERM, then KILL, by its pid and its children's."""
        for sig in (signal.SIGTERM, signal.SIGKILL):
            for pid in descendants(self.pid) + [self.pid]:
                signal_pid(pid, sig)
            try:
                self.wait(timeout * SLOW)
                return
            except subprocess.TimeoutExpired:
                continue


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
