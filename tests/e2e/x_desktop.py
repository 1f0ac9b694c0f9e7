"""The X side of the private desktop: Xvfb on a free display, openbox with
our configuration, window properties and pixels through Xlib, keys and
clicks through XTest.

XDesktop is the part of Desktop that speaks X; it relies on the desktop's
spawn() and env() for the processes it starts.
"""

import os
import socket
import struct
import subprocess
import time

from Xlib import X, XK, display as xdisplay, error as xerror, protocol
from Xlib.ext import res, xtest

import x_replies  # noqa: F401  (bounds every wait for the X server)
from image import Image
from processes import descendants
from waiting import SLOW, wait_for

HERE = os.path.dirname(os.path.abspath(__file__))

# Longer than any toolkit's default double-click interval (Qt: 400 ms).
DOUBLE_CLICK_TIME = 0.45


def _lock_owner(number):
    try:
        with open(f"/tmp/.X{number}-lock") as f:
            return int(f.read().strip())
    except (OSError, ValueError):
        return None


def _listener_pid(number):
    """The process id of the server a client of the display reaches first:
    the one on its abstract socket, which a server with a /tmp of its own (a
    chroot's) holds without a lock or a socket file here. None: nobody."""
    with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
        s.settimeout(5 * SLOW)
        try:
            s.connect(f"\0/tmp/.X11-unix/X{number}")
        except OSError:
            return None
        creds = s.getsockopt(socket.SOL_SOCKET, socket.SO_PEERCRED, struct.calcsize("3i"))
        return struct.unpack("3i", creds)[0]


def display_taken(number):
    """Whether display :number has a server or one is starting there: its
    lock, its socket file, or a listener on its abstract socket."""
    return (_lock_owner(number) is not None or os.path.exists(f"/tmp/.X11-unix/X{number}")
            or _listener_pid(number) is not None)


def free_displays(first, last):
    """The display numbers from first to last that display_taken leaves."""
    return (number for number in range(first, last + 1) if not display_taken(number))


def own_server_ready(proc, number):
    """Whether the server proc, started on :number, holds the display's lock
    and is the server its clients reach (docs/quirks.md:
    xvfb-abstract-socket-shared): True once both, False once it has ended or
    another server answers there, None while it is starting."""
    if proc.poll() is not None:
        return False
    if _lock_owner(number) != proc.pid:
        return None
    listener = _listener_pid(number)
    if listener is None:
        return None
    return listener == proc.pid


def _switch_to_xtest_keyboard(connection):
    """Sends the server's first XTest key, and waits until it has told its
    clients (this one) that the keyboard changed. The core keyboard takes
    the keymap of the device that last sent a key, so the first XTest key
    tells every client the mapping changed; a window manager then drops and
    grabs again all its keys, and under load an Alt+F4 sent meanwhile went
    to the program (docs/quirks.md: xvfb-first-xtest-key-remaps). Sent
    before any client but this one has connected, it changes nothing for
    the desktop."""
    code = connection.keysym_to_keycode(XK.string_to_keysym("Shift_L"))
    xtest.fake_input(connection, X.KeyPress, code)
    xtest.fake_input(connection, X.KeyRelease, code)
    connection.sync()

    def told():
        while connection.pending_events():
            if connection.next_event().type == X.MappingNotify:
                return True
        return False

    # A server whose XTest keyboard has the core keyboard's very keymap
    # announces nothing, now or later: then there is nothing to wait for.
    try:
        wait_for(told, 2, "the X server to announce the XTest keyboard's mapping")
    except TimeoutError:
        pass
    connection.sync()
    while connection.pending_events():   # the rest of the announcement
        connection.next_event()


def start_xvfb(spawn, width, height, *options):
    """Starts Xvfb on a free display; returns (process, number, connection)
    once it accepts clients. spawn(argv) starts and returns a Popen.

    Each display is named explicitly: Xvfb then takes the display's lock
    before it makes its sockets. With -displayfd it makes the sockets first,
    and servers starting together can take over each other's socket file
    (docs/quirks.md: xvfb-displayfd-race). A chroot's Xvfb holds the
    display's abstract socket, which clients try first, and no lock here:
    the server clients reach must be our own (own_server_ready)."""
    for number in free_displays(100, 399):
        proc = spawn(["Xvfb", f":{number}", "-screen", "0", f"{width}x{height}x24",
                      "-nolisten", "tcp", *options])
        state = wait_for(lambda: {True: "ours", False: "not ours"}.get(
            own_server_ready(proc, number)), 10, f"Xvfb to start on :{number}")
        if state == "ours":
            # python-xlib takes the socket file, which may be bound a moment
            # before it is listened on.
            def connected():
                try:
                    return xdisplay.Display(f":{number}")
                except (OSError, xerror.DisplayError):
                    return None

            connection = wait_for(connected, 10, f"Xvfb on :{number} to accept clients")
            _switch_to_xtest_keyboard(connection)
            return proc, number, connection
        # Another server's display: ours cannot listen there; next number.
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    raise RuntimeError("no free X display between :100 and :399")


def check_no_foreign_clients(case, desktop):
    """Fails the test if a process it did not start was a client of its X
    server: keys, clicks or grabs of another test then reached this one."""
    foreign = desktop.foreign_clients() if hasattr(desktop, "foreign_clients") else []
    case.assertEqual(foreign, [], f"clients of another test on this desktop's X server "
                                  f"{getattr(desktop, 'display_name', '')}")


class XDesktop:
    """Xvfb + openbox, and what a user does there."""

    def _start_x(self):
        _, number, self.x = start_xvfb(self.spawn, self.width, self.height, "-noreset")
        self.display_name = f":{number}"
        self.root = self.x.screen().root
        if self.dpi is not None:
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {self.dpi}\n".encode(),
                           env=self.env(), check=True, timeout=10 * SLOW)
        # Fast, predictable auto-repeat for the held-key tests, on only
        # while key_down holds a key (docs/quirks.md: xvfb-repeat-in-a-tap).
        subprocess.run(["xset", "r", "rate", "250", "25"], env=self.env(), check=True,
                       timeout=10 * SLOW)
        self._auto_repeat(False)

    def _auto_repeat(self, on):
        """The X server's auto-repeat: on for a held key only. A tap's press
        and release go in one flush, but a server held up between the two
        for longer than the repeat delay (at loads above 65) first repeats
        the press: a tap counted twice."""
        self.x.change_keyboard_control(
            auto_repeat_mode=X.AutoRepeatModeOn if on else X.AutoRepeatModeOff)

    def _start_wm(self):
        self.spawn(["openbox", "--config-file", os.path.join(HERE, "openbox-rc.xml")])
        wait_for(lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK"), 10,
                 "openbox to manage the screen")

    def foreign_clients(self):
        """The clients of this desktop's X server that this test process did
        not start, as "pid N: command" lines: a test of another tree (a
        chroot's) that reached our display by its number (docs/quirks.md:
        xvfb-abstract-socket-shared). A client that has just ended, whose
        leaving the server has not yet seen, is not counted; nor anything
        once the server has gone."""
        if self.x is None or not self.x.has_extension(res.extname):
            return []
        try:
            ids = self.x.res_query_client_ids([{"client": 0, "mask": res.LocalClientPIDMask}]).ids
        except (xerror.ConnectionClosedError, OSError):
            return []   # the server has gone (a test that stops its desktop)
        ours = {os.getpid(), *descendants(os.getpid())}
        found = []
        for pid in sorted({i.value[0] for i in ids if i.value} - ours):
            try:
                with open(f"/proc/{pid}/cmdline", "rb") as f:
                    command = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
            except OSError:
                continue
            found.append(f"pid {pid}: {command}")
        return found

    def window_state(self, window):
        """What the window manager shows of a window, for a failure to
        name: shown or not, its WM_STATE and _NET_WM_STATE, and which
        window is active and has the keyboard focus."""
        wm_state = self.prop(window, "WM_STATE")
        focus = self.x.get_input_focus().focus
        return (f"window 0x{window.id:x}: viewable {self.viewable(window)}, WM_STATE "
                f"{wm_state[:1] if wm_state else None}, _NET_WM_STATE "
                f"{self.atom_names(self.prop(window, '_NET_WM_STATE'))}; active window "
                f"0x{self.active_window():x}, focus {getattr(focus, 'id', focus)}")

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

    def flush(self):
        """Sends the keys and clicks that were queued with flush=False."""
        self.x.sync()

    def key_down(self, name):
        """Holds a key down; the server repeats it until key_up."""
        self._auto_repeat(True)
        xtest.fake_input(self.x, X.KeyPress, self.keycode(name))
        self.x.sync()

    def key_up(self, name):
        xtest.fake_input(self.x, X.KeyRelease, self.keycode(name))
        self._auto_repeat(False)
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

    def windows_of(self, program):
        """The program's managed, shown windows."""
        return [w for w in self.client_list()
                if (self.prop(w, "_NET_WM_PID") or [None])[0] == program.pid and self.viewable(w)]

    def move_window(self, window, x, y):
        self.send_client_message(window, "_NET_MOVERESIZE_WINDOW",
                                 [(1 << 8) | (1 << 9) | (2 << 12), x, y, 0, 0])

    def click_on_screen(self, x, y, button=1):
        xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
        self.x.sync()
        self.button(button, True)
        self.button(button, False)
