"""KDE Plasma's compositor on Wayland: kwin_wayland nested in an Xvfb of our
own (its X11 windowed mode), with the private folders, the session bus and
the desktop entry of the X11 desktops (x_window_managers).

The program gets WAYLAND_DISPLAY and no DISPLAY. What kwin draws is the
Xvfb's root window, so pixels, keys and clicks go through the host X
server, whose input kwin takes as a real keyboard and mouse. A subclass may
scale kwin's output (scale: the Xvfb is the output's own pixels, kwin's
screen that divided by the scale) and start kwin's Xwayland (xwayland), as
Plasma's display settings set it up for X apps: "scaled by the system"
(kwin 5.27's default: kwin enlarges X clients, Xft.dpi 96) or "apply
scaling themselves" (kwin 6's default; kwinrc's [Xwayland] Scale at the
output's scale for kwin 5.27, Xft.dpi at 96 times it); the program then
gets that Xwayland's DISPLAY too. Where the
windows are, and what kwin makes of them, a KWin script says: loaded and
run over D-Bus, it prints each window's state to kwin's log.
"""

import glob
import json
import os
import re
import shutil
import subprocess
import time

from Xlib import X
from Xlib.ext import xtest

import processes
import waiting
import x_window_managers

MARK = "bpm-window "

QUERY = """
// KWin 6 lists its windows with windowList(); 5.27 with clientList()
// (docs/quirks.md: kwin-6-scripting-windows).
var all = typeof workspace.windowList === "function" ? workspace.windowList()
                                                      : workspace.clientList();
function rect(g) { return [g.x, g.y, g.width, g.height]; }
for (var i = 0; i < all.length; i++) {
  var w = all[i];
  print("%(mark)s%(serial)d " + JSON.stringify({
    id: String(w.internalId), pid: w.pid, caption: w.caption,
    desktopFileName: w.desktopFileName, frame: rect(w.frameGeometry),
    client: rect(w.bufferGeometry), resourceClass: String(w.resourceClass),
    minimized: w.minimized, active: w.active,
    maximizable: w.maximizable, resizeable: w.resizeable, decorated: !w.noBorder}));
}
print("%(mark)s%(serial)d end");
"""


# 60 ms, within a hand's 50-150 ms.
XWAYLAND_BUTTON_HOLD = 0.06
SCALED_BY_THE_SYSTEM, X_APPS_SCALE_THEMSELVES = "scaled by the system", "apply scaling themselves"
X_CLIENT_OF = """
import sys
from Xlib import display
x = display.Display()
root = x.screen().root
pid, clients = int(sys.argv[1]), root.get_full_property(x.intern_atom("_NET_CLIENT_LIST"), 0)
for id in clients.value if clients else []:
    window = x.create_resource_object("window", id)
    owner = window.get_full_property(x.intern_atom("_NET_WM_PID"), 0)
    if owner and owner.value[0] == pid:
        g, at = window.get_geometry(), window.translate_coords(root, 0, 0)
        print(-at.x, -at.y, g.width, g.height)
        break
"""

# Exits 0 once Xwayland has the pointer within 1 px of client point (x, y)
# of the process pid's window (kwin rounds through its logical pixels), in
# that window's top-level (after kwin's leave Xwayland keeps the point but
# over no window), else 1 after timeout seconds.
X_POINTER_AT = """
import sys, time
from Xlib import display
x = display.Display()
root = x.screen().root
pid, at, timeout = int(sys.argv[1]), (int(sys.argv[2]), int(sys.argv[3])), float(sys.argv[4])
clients = root.get_full_property(x.intern_atom("_NET_CLIENT_LIST"), 0)
window = next(w for w in (x.create_resource_object("window", id) for id in clients.value)
              if (w.get_full_property(x.intern_atom("_NET_WM_PID"), 0) or [0]).value[0] == pid)
top = window
while top.query_tree().parent.id != root.id:
    top = top.query_tree().parent
deadline = time.monotonic() + timeout
while True:
    here = window.query_pointer()
    near = abs(here.win_x - at[0]) <= 1 and abs(here.win_y - at[1]) <= 1
    if near and root.query_pointer().child.id == top.id:
        sys.exit(0)
    if time.monotonic() > deadline:
        sys.exit(f"the pointer is at {(here.win_x, here.win_y)} of the window, over "
                 f"0x{root.query_pointer().child.id:x} (the window's frame: 0x{top.id:x})")
    time.sleep(0.01)
"""


def kwin_major():
    """The major version of the installed kwin_wayland (5 on Debian 12, 6 on 13)."""
    version = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "kwin-wayland"],
                             capture_output=True, text=True, timeout=30).stdout
    return int(version.split(":")[-1].split(".")[0])


class KwinWayland(x_window_managers.SessionDesktop):
    session_name = "KDE"
    socket = None
    scale = 1
    xwayland = None   # or SCALED_BY_THE_SYSTEM, or X_APPS_SCALE_THEMSELVES
    xwayland_display = None

    def env(self, **extra):
        env = super().env()
        # Once kwin is up, everything started is its client (the host X
        # server's own set-up before that needs DISPLAY).
        if self.socket:
            env.pop("DISPLAY", None)
            env.pop("XAUTHORITY", None)
            env["WAYLAND_DISPLAY"] = self.socket
            if self.xwayland_display:
                env["DISPLAY"] = self.xwayland_display
        env.update(extra)
        return env

    def _start_wm(self):
        self._install_entry()
        self._start_dbus()
        self._bus_started = True
        # The installed binary carries a file capability that exec refuses
        # here; a plain copy runs (docs/quirks.md: kwin-wayland-capability).
        binary = os.path.join(self.tmp, "kwin_wayland")
        shutil.copy("/usr/bin/kwin_wayland", binary)
        socket = "wayland-bpm"
        options = []
        if self.scale != 1:
            options += ["--scale", str(self.scale)]
        themselves = self.xwayland == X_APPS_SCALE_THEMSELVES
        if self.xwayland:
            options.append("--xwayland")
            config = self.env()["XDG_CONFIG_HOME"]
            os.makedirs(config, exist_ok=True)
            # kwin 5.27 reads Scale; kwin 6 XwaylandClientsScale (on by
            # default), and scales Xwayland to the output itself.
            with open(os.path.join(config, "kwinrc"), "w") as f:
                f.write(f"[Xwayland]\nScale={self.scale if themselves else 1}\n"
                        f"XwaylandClientsScale={'true' if themselves else 'false'}\n")
        self.kwin = self.spawn(
            [binary, "--x11-display", self.display_name, "--socket", socket,
             "--width", str(round(self.width / self.scale)),
             "--height", str(round(self.height / self.scale)), *options],
            env=self.env(QT_LOGGING_RULES="kwin_scripting.debug=true"), name="kwin_wayland")
        runtime = self.env()["XDG_RUNTIME_DIR"]
        waiting.wait_for(lambda: os.path.exists(os.path.join(runtime, socket)), 20,
                         "kwin_wayland's socket")
        if self.xwayland:
            self.xwayland_display = waiting.wait_for(self._own_x_display, 20,
                                                     "kwin_wayland's Xwayland")
        self.socket = socket
        if self.scale != 1:
            self._scale_output()
        if self.xwayland_display:
            if kwin_major() >= 6:
                # kwin 6 loads Xwayland's X resources itself a moment after
                # its display is up, dropping what was merged before
                # (docs/quirks.md: kwin-6-loads-x-resources).
                waiting.wait_for(self._kwin_resources, 10, "kwin's X resources on its Xwayland")
            dpi = round(96 * self.scale) if themselves else 96
            subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {dpi}\n".encode(),
                           env=self.env(), check=True, timeout=10 * waiting.SLOW)
        self._serial = 0
        waiting.wait_for(lambda: self.windows() is not None, 20, "kwin_wayland's scripting")

    def _scale_output(self):
        """kwin 6 keeps its windowed output at the scale its output
        configuration gives (1 for a new one) whatever --scale says, which
        only sizes the window: the scale is then set as Plasma's display
        settings set it, through kscreen-doctor (docs/quirks.md:
        kwin-6-windowed-scale)."""
        def outputs():
            listed = subprocess.run(["kscreen-doctor", "-o"], env=self.env(), capture_output=True,
                                    text=True, check=True, timeout=10 * waiting.SLOW).stdout
            plain = re.sub(r"\x1b\[[0-9;]*m", "", listed)
            return re.findall(r"Output: (\d+) (\S+)", plain), re.findall(r"Scale: (\S+)", plain)

        if kwin_major() < 6:
            return   # kwin 5.27 takes --scale (and kscreen-doctor misreads its output)
        (number, _), = outputs()[0]
        if float(outputs()[1][0]) != self.scale:
            subprocess.run(["kscreen-doctor", f"output.{number}.scale.{self.scale}"],
                           env=self.env(), check=True, capture_output=True,
                           timeout=10 * waiting.SLOW)
            waiting.wait_for(lambda: float(outputs()[1][0]) == self.scale, 10,
                             f"kwin's output at {self.scale}")

    def _kwin_resources(self):
        """Whether kwin's X resources are on its Xwayland: kwin 6 loads
        them all at once, the cursor's size among them."""
        return "Xcursor.size:" in subprocess.run(
            ["xrdb", "-query"], env=self.env(), capture_output=True, text=True, check=True,
            timeout=10 * waiting.SLOW).stdout

    def _own_x_display(self):
        """The display kwin made for its Xwayland: kwin takes its lock."""
        for lock in glob.glob("/tmp/.X*-lock"):
            try:
                with open(lock) as f:
                    owner = int(f.read().strip())
            except (OSError, ValueError):
                continue
            if owner == self.kwin.pid:
                return ":" + os.path.basename(lock)[len(".X"):-len("-lock")]
        return None

    def x_client_of(self, pid):
        """The window of the process pid on kwin's Xwayland as (x, y, width, height)
        in the screen's pixels (X pixels times the scale where kwin enlarges
        X clients), or None where it has none there. Asked by a process of
        its own: python-xlib fails to open a second display whose
        extensions differ from the first's (docs/quirks.md:
        python-xlib-second-display)."""
        if not self.xwayland_display:
            return None
        out = subprocess.run(["/usr/bin/python3", "-c", X_CLIENT_OF, str(pid)],
                             env=self.env(), capture_output=True, text=True, check=True,
                             timeout=10 * waiting.SLOW).stdout.split()
        enlarged = self.scale if self.xwayland == SCALED_BY_THE_SYSTEM else 1
        return tuple(round(int(v) * enlarged) for v in out) if out else None

    def _scripting(self, method, *args):
        from gi.repository import Gio, GLib
        bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        signature = "(" + "".join("s" for _ in args) + ")"
        return bus.call_sync("org.kde.KWin", "/Scripting", "org.kde.kwin.Scripting", method,
                             GLib.Variant(signature, args) if args else None, None,
                             Gio.DBusCallFlags.NONE, 5000, None).unpack()

    def windows(self):
        """Every window kwin manages, as dicts (see QUERY); None while
        kwin's scripting is not there yet."""
        self._serial += 1
        serial = self._serial
        path = os.path.join(self.tmp, f"query-{serial}.js")
        with open(path, "w") as f:
            f.write(QUERY % {"mark": MARK, "serial": serial})
        name = f"bpm-query-{serial}"
        try:
            self._scripting("loadScript", path, name)
            self._scripting("start")
        except Exception:
            return None
        prefix = f"{MARK}{serial} "

        def printed():
            with open(self.kwin.stderr_path, encoding="utf-8", errors="replace") as f:
                lines = [line.split(prefix, 1)[1].strip() for line in f if prefix in line]
            return lines if lines and lines[-1] == "end" else None

        try:
            lines = waiting.wait_for(printed, 5, "kwin's script to print the windows")
        finally:
            self._scripting("unloadScript", name)
        return [json.loads(line) for line in lines[:-1]]

    def window(self, view):
        """The view as kwin has it now."""
        same = [w for w in self.windows() if w["id"] == view["id"]]
        if not same:
            raise AssertionError(f"the window {view['caption']!r} is gone")
        return same[0]

    def windows_of(self, program):
        return [w for w in self.windows() if w["pid"] == program.pid and not w["minimized"]]

    def start(self, binary, wait=True, env=None, name="program"):
        proc = self.spawn([binary], env=self.env(**(env or {})), name=name)
        program = processes.Program(self, proc)
        if wait:
            def shown():
                if proc.poll() is not None:
                    raise RuntimeError(f"the program ended with status {proc.returncode}: "
                                       + program.stderr_text())
                views = [w for w in self.windows_of(program) if w["active"]]
                return views[0] if views else None

            program.window = waiting.wait_for(shown, 15, "the program's window to be active")
            program.first_geometry = program.window["client"]
        return program

    def client_rect(self, view):
        """The client area in the screen's pixels: an X client's as
        Xwayland has it (kwin gives an X window's frame as its buffer), a
        native one's as kwin has it, times the scale."""
        if self.xwayland_display:
            x_client = self.x_client_of(view["pid"])
            if x_client:
                return x_client
        return self._on_screen(self.window(view)["client"])

    def frame_rect(self, view):
        return self._on_screen(self.window(view)["frame"])

    def _on_screen(self, rect):
        """A rectangle of kwin's logical pixels in the screen's."""
        x, y, width, height = rect
        left, top = round(x * self.scale), round(y * self.scale)
        return (left, top, round((x + width) * self.scale) - left,
                round((y + height) * self.scale) - top)

    def can_grow(self, view):
        now = self.window(view)
        return now["maximizable"] or now["resizeable"]

    def minimised(self, view):
        return self.window(view)["minimized"]

    def wait_active(self, view, timeout=10):
        waiting.wait_for(lambda: self.window(view)["active"], timeout,
                         f"{view['caption']!r} to become active")

    def button(self, number, press, quick=False):
        """As Desktop.button; with kwin's Xwayland there, a press is held as
        a hand holds one before its release can follow (docs/quirks.md:
        xwayland-quick-click-lost)."""
        super().button(number, press, quick)
        if press and self.xwayland_display:
            time.sleep(XWAYLAND_BUTTON_HOLD)

    def pointer_reached(self, view, x, y, timeout):
        """Whether Xwayland has the pointer at client point (x, y) of the
        view's X window within timeout seconds."""
        enlarged = self.scale if self.xwayland == SCALED_BY_THE_SYSTEM else 1
        point = (str(round(x / enlarged)), str(round(y / enlarged)))
        asked = subprocess.run(["/usr/bin/python3", "-c", X_POINTER_AT, str(view["pid"]), *point,
                                str(timeout * waiting.SLOW)], env=self.env(), capture_output=True,
                               text=True, timeout=30 * waiting.SLOW)
        self.pointer_missed = asked.stderr.strip()
        return asked.returncode == 0

    def move_into_x_client(self, view, left, top, x, y):
        """Moves the pointer to client point (x, y) of an X client at
        (left, top) on the screen, by a point 4 px beside it, and waits until
        Xwayland has it there: kwin passes motion on to an X window restored
        a moment ago only some time after it says the window is shown and
        active, and drops a press before then (docs/quirks.md:
        kwin-xwayland-pointer-after-restore). Xwayland keeps the pointer's
        last point in a window it has left, often the target itself, so the
        point beside must be seen first."""
        for _ in range(5):
            for px in (x + 4, x):
                xtest.fake_input(self.x, X.MotionNotify, x=left + px, y=top + y)
                self.x.sync()
                if not self.pointer_reached(view, px, y, 1):
                    break
            else:
                return
        raise TimeoutError(f"Xwayland never had the pointer at {(x, y)} of {view['caption']!r}: "
                           f"{self.pointer_missed}")

    def click(self, view, x, y, button=1, count=1):
        left, top, _, _ = self.client_rect(view)
        if self.xwayland_display and self.x_client_of(view["pid"]):
            self.move_into_x_client(view, left, top, x, y)
        for i in range(count):
            self.click_on_screen(left + x, top + y, button)
