"""A private desktop for driving the real program as a user meets it.

Desktop() starts Xvfb on a free display, openbox with our configuration, a
D-Bus session with the accessibility bus switched on the way a screen reader
switches it on, and optionally sets Xft.dpi. It presses keys and clicks
through XTest, reads window properties and pixels through Xlib, and reads
what a screen reader reads through AT-SPI. Every process it starts is stopped
by its process id (with everything that process started) when the desktop
is closed, also when a test fails half-way.

Run with the Debian interpreter, /usr/bin/python3 (python3-xlib, pyatspi).
Use one Desktop per process when reading AT-SPI: the accessibility client
library stays bound to the first accessibility bus it meets.
"""

import atexit
import ctypes
import os
import select
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

from Xlib import X, XK, display as xdisplay, error as xerror, protocol
from Xlib.ext import xtest

HERE = os.path.dirname(os.path.abspath(__file__))

# The sanitizer build starts and reacts several times slower; every bounded
# wait is stretched by this factor.
SLOW = float(os.environ.get("BPM_E2E_SLOW", "1"))

PR_SET_CHILD_SUBREAPER = 36

# Longer than any toolkit's default double-click interval (Qt: 400 ms).
DOUBLE_CLICK_TIME = 0.45


def wait_for(predicate, timeout, what, interval=0.01):
    """Polls predicate until it returns something true; fails after timeout."""
    deadline = time.monotonic() + timeout * SLOW
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TimeoutError(f"timed out after {timeout * SLOW:.1f} s waiting for {what}")
        time.sleep(interval)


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


def _signal_pid(pid, sig):
    try:
        os.kill(pid, sig)
    except ProcessLookupError:
        pass


def _reap_pid(pid, timeout):
    """Waits for our own child pid to end; True when it is gone."""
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
            _signal_pid(pid, sig)
        if proc.poll() is None:
            _signal_pid(proc.pid, sig)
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
            _signal_pid(pid, sig)
        for pid in pids:
            _reap_pid(pid, 2.0)


def _become_subreaper():
    # Grandchildren whose parent dies (D-Bus activated services, the
    # accessibility bus) are re-parented to us, so we can still find them.
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0)
    except OSError:
        pass


def _read_line(fd, timeout, what):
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


def _lock_owner(number):
    try:
        with open(f"/tmp/.X{number}-lock") as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def start_xvfb(spawn, width, height, *options):
    """Starts Xvfb on a free display; returns (process, number, connection)
    once it accepts clients. spawn(argv) starts and returns a Popen.

    Each display is named explicitly: Xvfb then takes the display's lock
    before it makes its sockets. With -displayfd it makes the sockets first,
    and servers starting together can take over each other's socket file."""
    for number in range(100, 400):
        if _lock_owner(number) is not None or os.path.exists(f"/tmp/.X11-unix/X{number}"):
            continue
        proc = spawn(["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x24",
                      "-nolisten", "tcp", *options])
        deadline = time.monotonic() + 10 * SLOW
        while proc.poll() is None:
            # The lock names the server that owns the display: never ours
            # by mistake when another server won the same number.
            if _lock_owner(number) == proc.pid:
                try:
                    return proc, number, xdisplay.Display(f":{number}")
                except (OSError, xerror.DisplayError):
                    pass
            if time.monotonic() > deadline:
                raise TimeoutError(f"timed out waiting for Xvfb on :{number}")
            time.sleep(0.01)
    raise RuntimeError("no free X display between :100 and :399")


class Image:
    """Pixels of a window: rgb(x, y) -> (r, g, b)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def rgb(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def save_png(self, path):
        rows = b"".join(
            b"\0" + b"".join(bytes(self.rgb(x, y)) for x in range(self.width))
            for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            f.write(chunk(b"IEND", b""))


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


class Desktop:
    """Xvfb + openbox + a D-Bus session with AT-SPI, all of our own."""

    def __init__(self, width=1024, height=768, dpi=96, accessibility=True):
        _become_subreaper()
        self.width, self.height, self.dpi = width, height, dpi
        self.tmp = tempfile.mkdtemp(prefix="bpm-e2e-")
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

    def _spawn(self, argv, env=None, name=None, **kwargs):
        log = open(os.path.join(self.tmp, (name or os.path.basename(argv[0])) + ".log"), "wb")
        kwargs.setdefault("stdout", log)
        kwargs.setdefault("stdin", subprocess.DEVNULL)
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

    def _start_x(self):
        _, number, self.x = start_xvfb(self._spawn, self.width, self.height, "-noreset")
        self.display_name = f":{number}"
        self.root = self.x.screen().root
        if self.dpi is not None:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n".encode(),
                           env=self.env(), check=True, timeout=10 * SLOW)
        # Fast, predictable auto-repeat for the held-key tests.
        subprocess.run(["xset", "r", "rate", "250", "25"], env=self.env(), check=True,
                       timeout=10 * SLOW)

    def _start_wm(self):
        self._spawn(["openbox", "--config-file", os.path.join(HERE, "openbox-rc.xml")])
        wait_for(lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK"), 10,
                 "openbox to manage the screen")

    def _start_dbus(self):
        read_end, write_end = os.pipe()
        self._spawn(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                     f"--print-address={write_end}"], pass_fds=(write_end,))
        os.close(write_end)
        try:
            self.bus_address = _read_line(read_end, 10, "the D-Bus session to start")
        finally:
            os.close(read_end)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if self.x is not None:
            os.environ["DISPLAY"] = self.display_name
        self._spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)

        def bus_up():
            owner = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                  "org.freedesktop.DBus", "NameHasOwner",
                                  GLib.Variant("(s)", ("org.a11y.Bus",)), None,
                                  Gio.DBusCallFlags.NONE, 1000, None)
            return owner.unpack()[0]

        wait_for(bus_up, 10, "the accessibility bus")
        self.screen_reader(True)

    def screen_reader(self, on):
        """What a screen reader does when it starts (or stops): tell every
        toolkit that assistive technology is listening. Programs read it when
        they start."""
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        for name in ("IsEnabled", "ScreenReaderEnabled"):
            bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties",
                          "Set", GLib.Variant("(ssv)", ("org.a11y.Status", name,
                                                        GLib.Variant("b", on))),
                          None, Gio.DBusCallFlags.NONE, 5000, None)

    def start(self, binary, wait=True, env=None, name="program"):
        """Starts the program; with wait, returns once its window is shown."""
        proc = self._spawn([binary], env=self.env(**(env or {})), name=name)
        program = Program(self, proc)
        if wait:
            program.window = self.wait_window(program)
            self.wait_active(program.window)
        return program

    def stop(self, program):
        if program.proc in self.procs:
            stop_process(program.proc)
            self.procs.remove(program.proc)

    def wait_window(self, program, timeout=15):
        def shown():
            if program.proc.poll() is not None:
                raise RuntimeError(f"the program ended with status {program.proc.returncode}: "
                                   + program.stderr_text())
            for win in self.client_list():
                pid = self.prop(win, "_NET_WM_PID")
                if pid and pid[0] == program.pid and self.viewable(win):
                    # Where it is first seen, to tell a jump after mapping.
                    program.first_geometry = self.client_geometry(win)
                    return win
            return None

        return wait_for(shown, timeout, "the program's window")

    def client_list(self):
        ids = self.prop(self.root, "_NET_CLIENT_LIST") or []
        return [self.x.create_resource_object("window", i) for i in ids]

    def atom(self, name):
        return self.x.intern_atom(name)

    def prop(self, window, name):
        """A property: str for text, a list of numbers otherwise, None if unset."""
        try:
            reply = window.get_full_property(self.atom(name), X.AnyPropertyType)
        except (xerror.BadWindow, xerror.BadAtom):
            return None
        if reply is None:
            return None
        kind = self.x.get_atom_name(reply.property_type)
        if kind in ("STRING", "UTF8_STRING", "COMPOUND_TEXT"):
            value = reply.value
            if isinstance(value, str):
                value = value.encode("latin-1")
            return value.decode("utf-8" if kind == "UTF8_STRING" else "latin-1")
        return list(reply.value)

    def atom_names(self, values):
        return [self.x.get_atom_name(a) for a in values or []]

    def viewable(self, window):
        try:
            return window.get_attributes().map_state == X.IsViewable
        except xerror.BadWindow:
            return False

    def client_geometry(self, window):
        """(x, y, width, height) of the client area, x and y on the screen."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return (-origin.x, -origin.y, geometry.width, geometry.height)

    def frame_extents(self, window):
        extents = self.prop(window, "_NET_FRAME_EXTENTS")
        return tuple(extents) if extents else (0, 0, 0, 0)

    def active_window(self):
        value = self.prop(self.root, "_NET_ACTIVE_WINDOW")
        return value[0] if value else 0

    def wait_active(self, window, timeout=10):
        wait_for(lambda: self.active_window() == window.id, timeout,
                 f"window 0x{window.id:x} to become active")

    def send_client_message(self, window, name, data):
        event = protocol.event.ClientMessage(
            window=window, client_type=self.atom(name),
            data=(32, (list(data) + [0] * 5)[:5]))
        self.root.send_event(event, event_mask=X.SubstructureRedirectMask | X.SubstructureNotifyMask)
        self.x.sync()

    def activate(self, window):
        # Source indication 2: a pager or task bar asks, as a user's click on it.
        self.send_client_message(window, "_NET_ACTIVE_WINDOW", [2, X.CurrentTime, 0])
        self.wait_active(window)

    def minimise(self, window):
        self.send_client_message(window, "WM_CHANGE_STATE", [3])  # IconicState
        wait_for(lambda: not self.viewable(window), 10, "the window to be minimised")

    def restore(self, window):
        self.activate(window)
        wait_for(lambda: self.viewable(window), 10, "the window to be shown again")

    def close_window(self, window):
        self.send_client_message(window, "_NET_CLOSE_WINDOW", [X.CurrentTime, 2])

    def send_keys(self, window, names, flush=True):
        """Sends window a press and a release of each key, as X events of
        its own (XSendEvent): they reach it wherever the keyboard focus is,
        even while the window manager hands the focus to a dialog above it."""
        for name in names:
            code = self.keycode(name)
            for kind in (protocol.event.KeyPress, protocol.event.KeyRelease):
                window.send_event(kind(time=X.CurrentTime, root=self.root, window=window,
                                       child=X.NONE, same_screen=1, root_x=0, root_y=0,
                                       event_x=0, event_y=0, state=0, detail=code),
                                  propagate=False)
        if flush:
            self.x.sync()

    def image(self, window, x=0, y=0, width=None, height=None):
        geometry = window.get_geometry()
        width = geometry.width if width is None else width
        height = geometry.height if height is None else height
        reply = window.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image(width, height, reply.data)

    def screen_image(self):
        return self.image(self.root, 0, 0, self.width, self.height)

    def keycode(self, name):
        keysym = XK.string_to_keysym(name)
        code = self.x.keysym_to_keycode(keysym)
        if not code:
            raise ValueError(f"no key for {name!r} on this keyboard")
        return code

    def key(self, name, modifiers=(), flush=True):
        """Presses and releases a key, holding the modifiers (e.g. 'Shift_L')."""
        for mod in modifiers:
            xtest.fake_input(self.x, X.KeyPress, self.keycode(mod))
        code = self.keycode(name)
        xtest.fake_input(self.x, X.KeyPress, code)
        xtest.fake_input(self.x, X.KeyRelease, code)
        for mod in reversed(modifiers):
            xtest.fake_input(self.x, X.KeyRelease, self.keycode(mod))
        if flush:
            self.x.sync()

    def key_down(self, name):
        xtest.fake_input(self.x, X.KeyPress, self.keycode(name))
        self.x.sync()

    def key_up(self, name):
        xtest.fake_input(self.x, X.KeyRelease, self.keycode(name))
        self.x.sync()

    def move_to(self, window, x, y):
        """Moves the pointer to client coordinates of window."""
        origin = window.translate_coords(self.root, 0, 0)
        xtest.fake_input(self.x, X.MotionNotify, x=x - origin.x, y=y - origin.y)
        self.x.sync()

    def button(self, number, press, quick=False):
        """Presses or releases a mouse button. A press first waits out the
        double-click time since the last release, so that it is not taken
        for the second half of a double click, unless quick."""
        since = time.monotonic() - self._last_click
        if press and not quick and since < DOUBLE_CLICK_TIME:
            time.sleep(DOUBLE_CLICK_TIME - since)
        xtest.fake_input(self.x, X.ButtonPress if press else X.ButtonRelease, number)
        self.x.sync()
        if not press:
            self._last_click = time.monotonic()

    def click(self, window, x, y, button=1, count=1):
        """count clicks in quick succession (2: a double click)."""
        self.move_to(window, x, y)
        for i in range(count):
            self.button(button, True, quick=i > 0)
            self.button(button, False)

    @property
    def atspi(self):
        if self._atspi is None:
            import pyatspi
            self._atspi = pyatspi
        return self._atspi

    def accessible_app(self, program, timeout=15):
        pyatspi = self.atspi

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    if app is not None and app.get_process_id() == program.pid:
                        return app
                except Exception:
                    continue
            return None

        return wait_for(find, timeout, "the program on the accessibility bus", interval=0.05)

    def accessibles(self, root, role=None, name=None):
        """Every accessible below root (depth first) with that role and name."""
        found, stack = [], [root]
        while stack:
            node = stack.pop()
            try:
                node.clearCache()
                if (role is None or node.getRole() == role) and (name is None or node.name == name):
                    found.append(node)
                stack.extend(node.getChildAtIndex(i) for i in reversed(range(node.childCount)))
            except Exception:
                continue
        return [n for n in found if n is not None]

    def top_levels(self, program):
        """The program's windows as a screen reader sees them."""
        app = self.accessible_app(program)
        app.clearCache()
        return [w for w in (app.getChildAtIndex(i) for i in range(app.childCount)) if w is not None]

    def main_frame(self, program):
        """The program's window (dialogs apart) on the accessibility bus."""
        dialog_roles = (self.atspi.ROLE_DIALOG, self.atspi.ROLE_ALERT)
        windows = wait_for(lambda: [w for w in self.top_levels(program)
                                    if w.getRole() not in dialog_roles], 5,
                           "the program's window on the accessibility bus", interval=0.05)
        if len(windows) != 1:
            raise AssertionError(f"expected one window, found {[w.name for w in windows]!r}")
        return windows[0]

    def dialogs(self, program):
        dialog_roles = (self.atspi.ROLE_DIALOG, self.atspi.ROLE_ALERT)
        return [w for w in self.top_levels(program) if w.getRole() in dialog_roles]

    def labels(self, program):
        """The names of the labels in the program's window that have one."""
        frame = self.main_frame(program)
        return [n.name for n in self.accessibles(frame, self.atspi.ROLE_LABEL) if n.name]

    def windows_of(self, program):
        """The program's managed, shown windows."""
        return [w for w in self.client_list()
                if (self.prop(w, "_NET_WM_PID") or [None])[0] == program.pid and self.viewable(w)]

    def move_window(self, window, x, y):
        self.send_client_message(window, "_NET_MOVERESIZE_WINDOW",
                                 [(1 << 8) | (1 << 9) | (2 << 12), x, y, 0, 0])

    def screen_extents(self, accessible):
        """(x, y, width, height) of an accessible on the screen."""
        box = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

    def click_on_screen(self, x, y, button=1):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()
        self.button(button, True)
        self.button(button, False)

    def display_text(self, program):
        """What a screen reader reads as the display: the one status bar's name."""
        frame = self.main_frame(program)
        bars = [n.name for n in self.accessibles(frame, self.atspi.ROLE_STATUS_BAR)]
        if len(bars) != 1:
            raise AssertionError(f"expected one status bar in the program, found {bars!r}")
        return bars[0]

    def wait_display(self, program, expected, timeout=5):
        """Waits until the display reads expected (a string or a predicate)."""
        test = expected if callable(expected) else (lambda text: text == expected)
        last = []

        def reads():
            last[:] = [self.display_text(program)]
            return test(last[0])

        try:
            wait_for(reads, timeout, f"the display to read {expected!r}", interval=0.02)
        except TimeoutError as e:
            raise AssertionError(f"{e}; it reads {last[0]!r}") from None
        return last[0]

    def listen(self, kind="object:property-change:accessible-name"):
        """Collects (pid, role name, name) of every accessible that raises
        the event kind from now on; pump() delivers them. Start the program
        after this: a program already running may never learn of the new
        listener (the toolkit asks the registry once, then follows signals)."""
        heard = []

        def hear(event):
            try:
                source = event.source
                heard.append((source.get_process_id(), source.getRoleName(), source.name))
            except Exception:
                pass

        self.atspi.Registry.registerEventListener(hear, kind)
        self._listeners.append((hear, kind))
        wait_for(lambda: self._registered(kind), 5, f"the registry to know the {kind} listener")
        return heard

    def _registered(self, kind):
        from gi.repository import Gio
        session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                    None, None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        bus = Gio.DBusConnection.new_for_address_sync(
            address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            events = bus.call_sync("org.a11y.atspi.Registry", "/org/a11y/atspi/registry",
                                   "org.a11y.atspi.Registry", "GetRegisteredEvents", None, None,
                                   Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        finally:
            bus.close_sync(None)
        # The registry spells "object:property-change:accessible-name" as
        # "Object:PropertyChange:AccessibleName"; a listener for a whole
        # family ("Object:") covers its members.
        wanted = ":".join("".join(w.capitalize() for w in part.split("-"))
                          for part in kind.split(":"))
        return any(name == wanted or wanted.startswith(name + ":") for _, name in events)

    def pump(self, until, timeout, what):
        """Delivers accessibility events until until() is true."""
        from gi.repository import GLib
        context = GLib.MainContext.default()

        def delivered():
            while context.iteration(False):
                pass
            return until()

        return wait_for(delivered, timeout, what)

    def press_action(self, accessible):
        """Runs the accessible's press action; fails when it has none."""
        action = accessible.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        for i, n in enumerate(names):
            if n.lower() == "press":
                return action.doAction(i)
        raise AssertionError(f"no press action, only {names!r}")
