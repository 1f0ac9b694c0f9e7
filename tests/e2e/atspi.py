"""What a screen reader reads: a D-Bus session with the accessibility bus
switched on the way a screen reader switches it on, and the program's
windows, labels, buttons and events read through AT-SPI (pyatspi).

Accessibility is the part of Desktop that speaks AT-SPI; it relies on the
desktop's spawn() for the buses it starts.
"""

import os

from processes import read_line
from waiting import wait_for


class Accessibility:
    """The desktop's D-Bus session and accessibility bus, and a screen reader's view."""

    def _start_dbus(self):
        read_end, write_end = os.pipe()
        self.spawn(["dbus-daemon", "--session", "--nofork", "--nosyslog",
                     f"--print-address={write_end}"], pass_fds=(write_end,))
        os.close(write_end)
        try:
            self.bus_address = read_line(read_end, 10, "the D-Bus session to start")
        finally:
            os.close(read_end)
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self._start_accessibility_bus()

    def _start_accessibility_bus(self):
        """The accessibility bus on the desktop's session, switched on."""
        if self.x is not None:
            os.environ["DISPLAY"] = self.display_name
        self.spawn(["/usr/libexec/at-spi-bus-launcher", "--launch-immediately"])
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

    @property
    def atspi(self):
        if self._atspi is None:
            import pyatspi
            self._atspi = pyatspi
        return self._atspi

    def accessible_app(self, program, timeout=15):
        pyatspi = self.atspi

        seen = []   # the last look at the bus, for the message on a timeout

        def find():
            desktop = pyatspi.Registry.getDesktop(0)
            seen.clear()
            for i in range(desktop.childCount):
                app = desktop.getChildAtIndex(i)
                try:
                    pid = app.get_process_id() if app is not None else None
                except Exception as e:
                    seen.append(f"{type(e).__name__}: {e}")
                    continue
                if pid == program.pid:
                    return app
                seen.append(pid)
            return None

        def found_or_ended():
            app = find()
            if app is None and program.proc.poll() is not None:
                # A program that has ended leaves the bus: say how it ended
                # rather than wait for it there.
                raise AssertionError(
                    f"the program (pid {program.pid}) ended with status {program.proc.returncode}"
                    f" before it was found on the accessibility bus; its stderr: "
                    f"{program.stderr_text()[-2000:]!r}")
            return app

        try:
            return wait_for(found_or_ended, timeout, "the program on the accessibility bus",
                            interval=0.05)
        except TimeoutError as e:
            raise TimeoutError(f"{e}; pid {program.pid}, the bus listed {seen!r}") from None

    def announces(self, program):
        """Whether the program announces its display's new texts rather than
        showing the display as focused: from Qt 6.8, which the bridge gives
        as the application's toolkit version
        (docs/quirks.md: orca-48-role-after-name-change)."""
        app = self.accessible_app(program)
        version = tuple(int(part) for part in app.get_toolkit_version().split(".")[:2])
        return app.get_toolkit_name() == "Qt" and version >= (6, 8)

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

    def wait_toolkit_active(self, program, timeout=5):
        """Waits until the program's toolkit takes its main window for the
        active one again (the frame's ACTIVE state), as after a box closes:
        the window manager's word comes first, and a key that arrives in
        between goes to whichever window the toolkit still takes for
        active."""
        wait_for(lambda: self.main_frame(program).getState().contains(self.atspi.STATE_ACTIVE),
                 timeout, "the toolkit to take the strip for the active window", interval=0.02)

    def dialogs(self, program):
        dialog_roles = (self.atspi.ROLE_DIALOG, self.atspi.ROLE_ALERT)
        return [w for w in self.top_levels(program) if w.getRole() in dialog_roles]

    def screen_extents(self, accessible):
        """(x, y, width, height) of an accessible on the screen."""
        box = accessible.queryComponent().getExtents(self.atspi.DESKTOP_COORDS)
        return (box.x, box.y, box.width, box.height)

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
            if not last:   # the display never read: that error says why
                raise
            raise AssertionError(f"{e}; it reads {last[0]!r}") from None
        return last[0]

    def listen(self, kind="object:property-change:accessible-name"):
        """Collects (pid, role, name) of every accessible that raises
        the event kind from now on; pump() delivers them. Start the program
        after this: a program already running may never learn of the new
        listener (the toolkit asks the registry once, then follows signals)."""
        heard = []

        def hear(event):
            try:
                source = event.source
                heard.append((source.get_process_id(), source.getRole(), source.name))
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
