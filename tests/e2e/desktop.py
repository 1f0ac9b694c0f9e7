"""A private desktop for driving the real program as a user meets it.

Desktop() starts Xvfb on a free display, openbox with our configuration, a
D-Bus session with the accessibility bus switched on the way a screen reader
switches it on, and optionally sets Xft.dpi. Its X side (x_desktop) presses
keys and clicks through XTest and reads window properties and pixels; its
accessibility side (atspi) reads what a screen reader reads. Every process
it starts is stopped by its process id (with everything that process
started, see processes) when the desktop is closed, also when a test fails
half-way.

A test process killed before it closes its desktop leaves nothing behind
either: a guard stops what is left (processes.desktop_group).

Run with the Debian interpreter, /usr/bin/python3 (python3-xlib, pyatspi).
Use one Desktop per process when reading AT-SPI: the accessibility client
library stays bound to the first accessibility bus it meets.
"""

import atexit
import os
import shutil
import subprocess
import tempfile

from atspi import Accessibility
from processes import (Program, become_subreaper, descendants, desktop_group, guard_folder,
                       reap_orphans, stop_process)
from x_desktop import XDesktop


class Desktop(XDesktop, Accessibility):
    """Xvfb + openbox + a D-Bus session with AT-SPI, all of our own."""

    def __init__(self, width=1024, height=768, dpi=96, accessibility=True):
        become_subreaper()
        self.width, self.height, self.dpi = width, height, dpi
        self.tmp = tempfile.mkdtemp(prefix="bpm-e2e-")
        guard_folder(self.tmp)
        self.procs = []
        self.x = None
        self._atspi = None
        self._last_click = 0.0
        self._listeners = []
        atexit.register(self.close)
        try:
            self._start_x()
            self._start_wm()
            if accessibility:
                self._start_dbus()
        except BaseException:
            self.close()
            raise

    def spawn(self, argv, env=None, name=None, **kwargs):
        """Starts argv in the desktop's environment (or env), its output in
        NAME.log in the desktop's folder; it is stopped, by its pid, when
        the desktop closes. Returns its Popen."""
        log = open(os.path.join(self.tmp, (name or os.path.basename(argv[0])) + ".log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
        # In the guard's group: stopped even if this process is killed first.
        kwargs.setdefault("process_group", desktop_group())
        proc = subprocess.Popen(argv, env=env or self.env(), stderr=log, **kwargs)
        proc.stderr_path = log.name
        log.close()
        self.procs.append(proc)
        return proc

    def env(self, **extra):
        env = dict(os.environ)
        for key in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                    "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                    "QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "SESSION_MANAGER"):
            env.pop(key, None)
        runtime = os.path.join(self.tmp, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env.update(XDG_RUNTIME_DIR=runtime, XDG_CONFIG_HOME=os.path.join(self.tmp, "config"),
                   GSETTINGS_BACKEND="memory", LC_ALL="C.UTF-8",
                   LANG="C.UTF-8")
        if self.x is not None:
            env["DISPLAY"] = self.display_name
        if getattr(self, "bus_address", None):
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        env.update(extra)
        return env

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None or descendants(proc.pid):
                stop_process(proc)
        self.procs = []
        reap_orphans()
        if self.x is not None:
            try:
                self.x.close()
            except Exception:
                pass
            self.x = None
        shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    def start(self, binary, wait=True, env=None, name="program"):
        """Starts the program; with wait, returns once its window is shown."""
        proc = self.spawn([binary], env=self.env(**(env or {})), name=name)
        program = Program(self, proc)
        if wait:
            program.window = self.wait_window(program)
            self.wait_active(program.window)
        return program

    def stop(self, program):
        if program.proc in self.procs:
            stop_process(program.proc)
            self.procs.remove(program.proc)
