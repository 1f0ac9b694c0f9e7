"""The desktops people run on X11, in place of openbox: kwin_x11 with Breeze
(KDE Plasma's window manager) and xfwm4 with xfce4-panel (Xfce), each on its
own Xvfb, with a private home, configuration and data folders, and the
program's desktop entry and icons installed there as the package installs
them.

Each starts as its desktop session starts it: on a D-Bus session of its own
(the desktop's services, AT-SPI for the readings), so the bus comes first.
"""

import os
import shutil

import desktop
import e2e_case
import waiting

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
# Where the build drew the hicolor icons (packaging/CMakeLists.txt).
ICONS = os.environ.get("BPM_E2E_ICONS", "")


class SessionDesktop(desktop.Desktop):
    """A desktop whose window manager needs the session bus from its start."""

    def env(self, **extra):
        home = os.path.join(self.tmp, "home")
        env = super().env()
        env.update(HOME=home, XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CURRENT_DESKTOP=self.session_name)
        env.update(extra)
        return env

    def _start_wm(self):
        self._install_entry()
        super()._start_dbus()
        self._bus_started = True
        self._start_session()
        waiting.wait_for(lambda: self.prop(self.root, "_NET_SUPPORTING_WM_CHECK"), 20,
                         f"{self.session_name}'s window manager to manage the screen")

    def _start_dbus(self):
        if not getattr(self, "_bus_started", False):
            super()._start_dbus()

    def bus_has(self, name):
        """Whether a name has an owner on the desktop's session bus."""
        from gi.repository import Gio, GLib
        bus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT |
            Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        try:
            return bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                 "org.freedesktop.DBus", "NameHasOwner", GLib.Variant("(s)", (name,)),
                                 None, Gio.DBusCallFlags.NONE, 5000, None).unpack()[0]
        finally:
            bus.close_sync(None)

    def _install_entry(self):
        """The desktop entry and the icons, where the .deb puts them under
        /usr/share, here under the private XDG_DATA_HOME."""
        data = self.env()["XDG_DATA_HOME"]
        applications = os.path.join(data, "applications")
        os.makedirs(applications)
        entry = f"{e2e_case.APP_ID}.desktop"
        shutil.copy(os.path.join(REPO, "packaging", entry), applications)
        if ICONS:
            shutil.copytree(ICONS, os.path.join(data, "icons", "hicolor"))


    # What the tests ask of every desktop, X11's answers (kwin_wayland's: kwin_wayland).
    def client_rect(self, window):
        return self.client_geometry(window)

    def frame_rect(self, window):
        x, y, width, height = self.client_geometry(window)
        left, right, top, bottom = self.frame_extents(window)
        return x - left, y - top, width + left + right, height + top + bottom

    def can_grow(self, window):
        actions = self.atom_names(self.prop(window, "_NET_WM_ALLOWED_ACTIONS"))
        return bool({"_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                     "_NET_WM_ACTION_RESIZE"} & set(actions))

    def minimised(self, window):
        return not self.viewable(window)


# Plasma 6's session starts its global-shortcut daemon from this entry;
# kwin_x11 6 takes Alt+F4 and its other shortcuts through it, and nothing
# starts it for kwin (docs/quirks.md: kwin-x11-6-shortcut-daemon). kwin
# 5.27's daemon (kglobalaccel5) is started by D-Bus when kwin asks for it.
SHORTCUTS_ENTRY = "/etc/xdg/autostart/kglobalacceld.desktop"


def autostart_command(entry):
    """The Exec line of an XDG autostart entry, as a list (no field codes)."""
    with open(entry, encoding="utf-8") as f:
        for line in f:
            if line.startswith("Exec="):
                return line[len("Exec="):].split()
    raise ValueError(f"{entry} has no Exec line")


class KwinX11(SessionDesktop):
    session_name = "KDE"

    def _start_session(self):
        # A removed package leaves its autostart entry (a conffile) behind.
        daemon = autostart_command(SHORTCUTS_ENTRY) if os.path.exists(SHORTCUTS_ENTRY) else None
        if daemon and shutil.which(daemon[0]):
            self.spawn(daemon, name="kglobalacceld")
            waiting.wait_for(lambda: self.bus_has("org.kde.kglobalaccel"), 10,
                             "the global-shortcut daemon on the session bus")
        # No compositing: Xvfb has no GL worth using, and the screen is then
        # what the root window holds.
        self.spawn(["kwin_x11", "--replace"], env=self.env(KWIN_COMPOSE="N"), name="kwin_x11")


class Xfce(SessionDesktop):
    session_name = "XFCE"

    def _start_session(self):
        self.spawn(["xfwm4", "--replace", "--compositor=off"], name="xfwm4")
        self.panel = self.spawn(["xfce4-panel"], name="xfce4-panel")

    def _start_wm(self):
        super()._start_wm()
        waiting.wait_for(self.panels, 20, "xfce4-panel's windows")

    def panels(self):
        """xfce4-panel's windows (the top bar with the task list, the dock)."""
        return [win for win in self.client_list() if self.viewable(win) and
                "_NET_WM_WINDOW_TYPE_DOCK" in self.atom_names(self.prop(win, "_NET_WM_WINDOW_TYPE"))]

    def task_button_checked(self, caption):
        """Whether xfce4-panel's task list shows the window of that caption
        as the active one: its toggle button checked, as AT-SPI reads it.
        A click on such a button minimises the window, so a click there
        before the panel has seen a minimisation restores nothing
        (docs/quirks.md: xfce-task-list-late). None: no such button shown."""
        atspi = self.atspi
        desktop = atspi.Registry.getDesktop(0)
        for app in (desktop.getChildAtIndex(i) for i in range(desktop.childCount)):
            try:
                if app is None or app.get_process_id() != self.panel.pid:
                    continue
            except Exception:
                continue
            for button in self.accessibles(app, atspi.ROLE_TOGGLE_BUTTON, caption):
                states = button.getState()
                if states.contains(atspi.STATE_SHOWING):
                    return states.contains(atspi.STATE_CHECKED)
        return None
