"""A private headless GNOME Shell, on Wayland or on X11 (Xvfb), and what a
user does there: keys and the pointer, screenshots, and mutter's own view
of each window.

Everything is its own: a system bus with nobody on it (gnome-shell waits
for logind on the system bus when the machine has systemd seats, and
stops), a session bus, HOME and the XDG folders in a temporary folder, and
a dconf database there in which the test's settings are written before the
shell starts. An extension of ours turns the shell's unsafe mode on when
it is enabled, which opens org.gnome.Shell.Eval and the screenshot calls to
other clients. On Wayland keys and the pointer go through mutter's own
org.gnome.Mutter.RemoteDesktop; on X11 through XTest.

The session is GNOME's as installed: GNOME's settings daemon for X
clients (gsd-xsettings: Xft.dpi by the monitor's scale, the XSETTINGS that
GTK and mutter's frames read) runs on the session's X display, the
interface fonts are GNOME's own (Cantarell, from fonts-cantarell, which
gnome-core brings), and a program given as installed lives in a prefix of
its own, whose share/ the session finds through XDG_DATA_DIRS, so the
shell launches it from its desktop entry as a click in the dash does.

Every process is stopped by its pid when the desktop closes.
"""

import json
import os
import shutil
import subprocess
import time

from gi.repository import Gio, GLib
from Xlib import X, display as xdisplay
from Xlib.ext import xinput, xtest

import desktop
import image
import processes
import waiting
import x_desktop

EXTENSION_UUID = "bpm-e2e-unsafe-mode@bpmcounter.test"
# gnome-shell 43 and 44 load extension.js as a script with enable() and
# disable(); from 45 on it is a module whose default export is the extension
# (docs/quirks.md: gnome-shell-45-extension-module). Its unsafe mode opens
# Eval and Screenshot to the tests (docs/quirks.md: gnome-shell-eval-unsafe-mode).
EXTENSION_SCRIPT = """\
function init() {}
function enable() { global.context.unsafe_mode = true; }
function disable() { global.context.unsafe_mode = false; }
"""
EXTENSION_MODULE = """\
import {Extension} from 'resource:///org/gnome/shell/extensions/extension.js';
export default class extends Extension {
    enable() { global.context.unsafe_mode = true; }
    disable() { global.context.unsafe_mode = false; }
}
"""


def shell_version():
    """gnome-shell's major version: "GNOME Shell 43.9" gives 43."""
    out = subprocess.run(["gnome-shell", "--version"], capture_output=True, text=True,
                         check=True, timeout=30).stdout
    return int(out.split()[-1].split(".")[0])

SYSTEM_BUS_CONFIG = """\
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-BUS Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path={socket}</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
"""

# The settings a test desktop starts with: no hot corner (the pointer is
# moved relatively, and may cross it), no animations to wait for, no
# screen blanking, and our extension.
SETTINGS = [
    ("org.gnome.shell", "enabled-extensions", f"['{EXTENSION_UUID}']"),
    ("org.gnome.shell", "disable-extension-version-validation", "true"),
    ("org.gnome.shell", "welcome-dialog-last-shown-version", "'999'"),
    ("org.gnome.desktop.interface", "enable-hot-corners", "false"),
    ("org.gnome.desktop.interface", "enable-animations", "false"),
    ("org.gnome.desktop.session", "idle-delay", "uint32 0"),
    ("org.gnome.desktop.screensaver", "lock-enabled", "false"),
]

DISPLAY_CONFIG = ("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                  "org.gnome.Mutter.DisplayConfig")
RD_PATH = "/org/gnome/Mutter/RemoteDesktop"
RD_NAME = "org.gnome.Mutter.RemoteDesktop"
RD_SESSION = "org.gnome.Mutter.RemoteDesktop.Session"
# GNOME's settings daemon for X clients, as gnome-session starts it.
XSETTINGS_DAEMON = "/usr/libexec/gsd-xsettings"
BTN_LEFT = 0x110   # evdev's button codes, as RemoteDesktop takes them
# How long a press is held before its release, as a hand holds one (50-150
# ms). Through Xwayland a press and release that reach mutter within about
# 1 ms of each other lose about half of the clicks (docs/quirks.md:
# xwayland-quick-click-lost).
BUTTON_HOLD = 0.06

KEYSYMS = {"space": 0x20, "Return": 0xff0d, "Escape": 0xff1b, "Shift_L": 0xffe1,
           "Control_L": 0xffe3, "Alt_L": 0xffe9, "Super_L": 0xffeb, "Tab": 0xff09,
           "F4": 0xffc1, "h": 0x68, "a": 0x61, "5": 0x35, "Left": 0xff51, "F2": 0xffbf}


class GnomeDesktop(desktop.Desktop):
    """gnome-shell with one monitor of width x height, as a Wayland
    compositor (wayland=True) or as the X11 window manager of an Xvfb. The
    program is an X client in both (on Wayland, of mutter's Xwayland): its
    windows are read as on any X desktop, through the shell's view too."""

    def __init__(self, wayland=True, width=1024, height=768, installed=None, experimental=()):
        """installed: (program, desktop entry, icon) to install as a
        package would, in the session's own prefix, before the shell
        starts; experimental: mutter's experimental features to turn on."""
        self.wayland = wayland
        self.installed = installed
        self.experimental = list(experimental)
        self.shell = self.system_bus = self.bus_address = None
        self.wayland_display = self.display_name = self.xauthority = None
        self._rd = None
        self.settings_daemon = None
        self._pending = []
        self._scale = 1
        # The stage's pixels per X pixel's: 1 in mutter 43's physical
        # layout, the monitor's scale in a logical one (mutter 48 with
        # scale-monitor-framebuffer and xwayland-native-scaling).
        # docs/quirks.md: mutter-48-logical-layout.
        self.stage_scale = 1
        # The monitor's pixels per X pixel: 1, unless mutter's Xwayland is
        # in logical pixels (mutter 43 with scale-monitor-framebuffer) and
        # mutter enlarges every X client's picture by the scale.
        self.x_scale = 1
        self.version = shell_version()
        self.pressed_at = None   # when mutter took the last key press (Wayland)
        super().__init__(width, height, dpi=None, accessibility=True)

    def _folder(self, name, mode=0o755):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, mode=mode, exist_ok=True)
        return path

    def env(self, **extra):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("QT_", "XDG_", "WAYLAND_", "DBUS_", "GDK_", "GTK_"))
               and k not in ("DISPLAY", "XAUTHORITY", "SESSION_MANAGER", "DESKTOP_SESSION")}
        env.update(HOME=self._folder("home"), XDG_RUNTIME_DIR=self._folder("runtime", 0o700),
                   XDG_CONFIG_HOME=self._folder("config"), XDG_DATA_HOME=self._folder("data"),
                   XDG_CACHE_HOME=self._folder("cache"), XDG_STATE_HOME=self._folder("state"),
                   GSETTINGS_BACKEND="dconf", LC_ALL="C.UTF-8", LANG="C.UTF-8",
                   # As a GNOME session's: the settings' GNOME defaults apply.
                   XDG_CURRENT_DESKTOP="GNOME", XDG_SESSION_DESKTOP="gnome",
                   XDG_SESSION_TYPE="wayland" if self.wayland else "x11",
                   # The prefix a test installs the program in, as a package's
                   # /usr: its desktop entry's Exec on the PATH, its share/ seen.
                   PATH=self.bin_folder() + ":" + os.environ.get("PATH", "/usr/bin:/bin"),
                   XDG_DATA_DIRS=self._folder("prefix/share") + ":/usr/local/share:/usr/share")
        if self.system_bus:
            env["DBUS_SYSTEM_BUS_ADDRESS"] = self.system_bus
        if self.bus_address:
            env["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        if self.wayland_display:
            env["WAYLAND_DISPLAY"] = self.wayland_display
        if self.display_name:
            env["DISPLAY"] = self.display_name
        if self.xauthority:
            env["XAUTHORITY"] = self.xauthority
        env.update(extra)
        return env

    def _shell_env(self):
        # The shell's own widgets stay off the accessibility bus: a screen
        # reader's log then holds only what it says of the program.
        return self.env(NO_AT_BRIDGE="1")

    def _bus(self, argv, name):
        read_end, write_end = os.pipe()
        self.spawn(argv + [f"--print-address={write_end}"], pass_fds=(write_end,), name=name)
        os.close(write_end)
        try:
            return processes.read_line(read_end, 10, f"the {name} to start")
        finally:
            os.close(read_end)

    def _start_x(self):
        # A system bus of its own: on the machine's, gnome-shell waits for
        # logind (docs/quirks.md: gnome-shell-waits-for-logind).
        config = os.path.join(self.tmp, "system-bus.conf")
        with open(config, "w") as f:
            f.write(SYSTEM_BUS_CONFIG.format(socket=os.path.join(self.tmp, "system_bus_socket")))
        self.system_bus = self._bus(["dbus-daemon", f"--config-file={config}", "--nofork",
                                     "--nosyslog"], "system-bus")
        self.bus_address = self._bus(["dbus-daemon", "--session", "--nofork", "--nosyslog"],
                                     "session-bus")
        # The tests' own calls, pyatspi's among them, go to this session.
        os.environ["DBUS_SESSION_BUS_ADDRESS"] = self.bus_address
        self._write_extension()
        if self.installed:
            program, entry, icon = self.installed
            shutil.copy2(program, self.bin_folder())
            shutil.copy(entry, self._folder("prefix/share/applications"))
            name = os.path.basename(entry)[:-len(".desktop")] + ".svg"
            shutil.copy(icon, os.path.join(self._folder("prefix/share/icons/hicolor/scalable/apps"),
                                           name))
        for schema, key, value in SETTINGS:
            self.set_setting(schema, key, value)
        if self.experimental:
            self.set_setting("org.gnome.mutter", "experimental-features", str(self.experimental))
        if self.wayland:
            self.wayland_display = "wayland-bpm"
            self.shell = self.spawn(
                ["gnome-shell", "--headless", "--wayland", "--virtual-monitor",
                 f"{self.width}x{self.height}", "--wayland-display", self.wayland_display],
                env=self._shell_env(), name="gnome-shell")
        else:
            _, number, connection = x_desktop.start_xvfb(self.spawn, self.width, self.height,
                                                         "-noreset")
            connection.close()
            self.display_name = f":{number}"
            self.shell = self.spawn(["gnome-shell", "--x11", "--replace"], env=self._shell_env(),
                                     name="gnome-shell")
        self.dbus = Gio.DBusConnection.new_for_address_sync(
            self.bus_address, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
            | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION, None, None)
        waiting.wait_for(self._shell_ready, 60, "gnome-shell to start with Eval open",
                         interval=0.1)
        if self.wayland:
            # mutter's Xwayland, for the X clients of this session.
            self.display_name = self.eval("GLib.getenv('DISPLAY')")
            self.xauthority = self.eval("GLib.getenv('XAUTHORITY')") or None
            if self.xauthority:
                os.environ["XAUTHORITY"] = self.xauthority
        self.x = xdisplay.Display(self.display_name)
        self.root = self.x.screen().root
        self._start_settings_daemon()

    def _start_settings_daemon(self):
        """gsd-xsettings on the session's X display, once it owns the
        XSETTINGS selection and has set Xft.dpi, as in a GNOME session."""
        family = subprocess.run(["fc-match", "-f", "%{family}", "Cantarell"], capture_output=True,
                                text=True, check=True, timeout=30).stdout
        if "Cantarell" not in family.split(","):
            raise RuntimeError(f"no Cantarell (fc-match gives {family!r}): the session as "
                               "installed needs fonts-cantarell (script/setup test)")
        self.settings_daemon = self.spawn([XSETTINGS_DAEMON], env=self._shell_env(),
                                          name="gsd-xsettings")
        selection = self.x.intern_atom("_XSETTINGS_S0")

        def ready():
            if self.settings_daemon.poll() is not None:
                with open(self.settings_daemon.stderr_path, errors="replace") as f:
                    raise RuntimeError(f"gsd-xsettings ended with "
                                       f"{self.settings_daemon.returncode}: " + f.read()[-2000:])
            return (self.x.get_selection_owner(selection) != X.NONE
                    and self.xft_dpi() is not None)

        waiting.wait_for(ready, 20, "gsd-xsettings to own XSETTINGS and set Xft.dpi",
                         interval=0.1)

    def xft_dpi(self):
        """Xft.dpi in the root window's resources, as X clients read it."""
        resources = self.root.get_full_property(self.x.intern_atom("RESOURCE_MANAGER"),
                                                X.AnyPropertyType)
        for line in (resources.value.decode() if resources else "").splitlines():
            if line.startswith("Xft.dpi:"):
                return float(line.split(":", 1)[1])
        return None

    def launch_from_entry(self, entry):
        """Starts the installed program as the dash does, through the
        shell's app system from its desktop entry (an id like
        "name.desktop"); returns it once its window shows, as start does.
        The shell is its parent: it is stopped by its pid all the same."""
        before = {w.id for w in self.client_list()}
        launched = self.eval(f"""(() => {{
            const app = imports.gi.Shell.AppSystem.get_default().lookup_app({json.dumps(entry)});
            if (!app) return false;
            app.launch(0, -1, imports.gi.Shell.AppLaunchGpu.APP_PREF);
            return true; }})()""")
        if not launched:
            raise RuntimeError(f"the shell's app system has no {entry}")

        def shown():
            for w in self.client_list():
                pid = self.prop(w, "_NET_WM_PID")
                if w.id not in before and pid and self.viewable(w):
                    return w, pid[0]
            return None

        window, pid = waiting.wait_for(shown, 15, f"the window of {entry}")
        program = processes.Program(self, processes.Launched(pid))
        program.window = window
        program.first_geometry = self.client_geometry(window)
        self.wait_active(window)
        return program

    def stop(self, program):
        if isinstance(program.proc, processes.Launched):
            return program.proc.stop()
        return super().stop(program)

    def _start_wm(self):
        # docs/quirks.md: gnome-shell-starts-in-the-overview.
        self.eval("Main.overview.hide(); true")
        waiting.wait_for(lambda: self.eval("!Main.overview.visible"), 10, "the overview to close")
        if self.wayland:
            path, = self.call(RD_NAME, RD_PATH, RD_NAME, "CreateSession", None, "(o)")
            self._rd = path
            self.call(RD_NAME, path, RD_SESSION, "Start")
            # The first key of a new remote keyboard is lost: a Shift takes it
            # (docs/quirks.md: mutter-remote-first-key-lost).
            self.key("Shift_L")
            # The headless seat has no pointer until the first remote motion;
            # made later, it would reach the programs as a pointer plugged in
            # while they run, which no user's seat does (docs/quirks.md:
            # mutter-remote-pointer-joins-late).
            self.move_pointer(self.width - 1, self.height - 1)
            waiting.wait_for(self._xwayland_has_pointer, 5, "Xwayland to list the seat's pointer")

    def _xwayland_has_pointer(self):
        """Whether Xwayland lists the seat's pointer among its input devices."""
        devices = self.x.xinput_query_device(xinput.AllDevices).devices
        return any(str(d.name).startswith("xwayland-pointer") for d in devices)

    def _start_dbus(self):
        self._start_accessibility_bus()

    def bin_folder(self):
        """The prefix's bin/, on the session's PATH, where the program is installed."""
        return self._folder("prefix/bin")

    def set_setting(self, schema, key, value):
        subprocess.run(["gsettings", "set", schema, key, value], env=self.env(), check=True,
                       timeout=10 * waiting.SLOW, capture_output=True)

    def _write_extension(self):
        folder = os.path.join(self._folder("data"), "gnome-shell", "extensions", EXTENSION_UUID)
        os.makedirs(folder)
        with open(os.path.join(folder, "metadata.json"), "w") as f:
            json.dump({"uuid": EXTENSION_UUID, "name": "BPM e2e unsafe mode",
                       "description": "Opens Eval and Screenshot to the tests.",
                       "shell-version": [str(self.version)]}, f)
        with open(os.path.join(folder, "extension.js"), "w") as f:
            f.write(EXTENSION_MODULE if self.version >= 45 else EXTENSION_SCRIPT)

    def _shell_ready(self):
        if self.shell.poll() is not None:
            with open(self.shell.stderr_path, errors="replace") as f:
                raise RuntimeError(f"gnome-shell ended with {self.shell.returncode}: "
                                   + f.read()[-3000:])
        try:
            ok, result = self._eval("global.context.unsafe_mode && "
                                    "!Main.layoutManager._startingUp")
        except GLib.Error:
            return False
        # Eval answers (false, "") until the extension has turned unsafe
        # mode on; anything else is the code's own failure
        # (docs/quirks.md: gnome-shell-eval-before-unsafe-mode).
        if not ok and result:
            raise RuntimeError(f"gnome-shell's Eval failed: {result}")
        return ok and json.loads(result)

    def close(self):
        self._rd = None
        # The shell first, alone: it then stops its Xwayland itself and
        # removes that display's lock and sockets.
        if self.shell is not None and self.shell.poll() is None:
            self.shell.terminate()
            try:
                self.shell.wait(timeout=10 * waiting.SLOW)
            except subprocess.TimeoutExpired:
                pass
        super().close()

    # What the shell says.

    def call(self, name, path, interface, method, args=None, reply=None, timeout=10):
        return self.dbus.call_sync(name, path, interface, method, args,
                                   GLib.VariantType(reply) if reply else None,
                                   Gio.DBusCallFlags.NONE, int(timeout * 1000 * waiting.SLOW),
                                   None).unpack()

    def _eval(self, code):
        return self.call("org.gnome.Shell", "/org/gnome/Shell", "org.gnome.Shell", "Eval",
                         GLib.Variant("(s)", (code,)), "(bs)")

    def shown_windows(self):
        """What the shell has of every window, for a failure to name: title,
        pid, minimised, and whether its actor is shown; or why it did not
        answer."""
        try:
            return self.eval("global.display.list_all_windows().map(w => [w.get_title(), "
                             "w.get_pid(), w.minimized, w.get_compositor_private()?.visible])")
        except Exception as e:   # the description must not hide the failure
            return f"nothing: the shell did not answer ({e!r}); {self.shell_state()}"

    def shell_state(self):
        """Whether gnome-shell still runs, or how it ended and the end of
        its log: a shell that has gone shows no window again."""
        status = self.shell.poll()
        if status is None:
            return f"gnome-shell (pid {self.shell.pid}) still runs"
        try:
            with open(self.shell.stderr_path, encoding="utf-8", errors="replace") as f:
                tail = f.read()[-1500:]
        except OSError as e:
            tail = repr(e)
        return f"gnome-shell (pid {self.shell.pid}) ended with status {status}; its log ends {tail!r}"

    def eval(self, code):
        """The value of JavaScript run in the shell, through JSON."""
        ok, result = self._eval(code)
        if not ok:
            raise RuntimeError(f"gnome-shell's Eval failed on {code!r}: {result}")
        return json.loads(result) if result else None

    def meta_window(self, window):
        """mutter's view of an X window (an Xlib window): its frame and
        client rects, whether it is decorated by the client, can be
        maximised or minimised, is minimised or has the focus, its kind,
        whether it is a dialog attached to its parent."""
        # docs/quirks.md: mutter-48-no-is-client-decorated
        client_decorated = ("w.is_client_decorated()" if self.version < 48
                            else "!w.decorated")
        return self.eval(f"""
            (() => {{
              const w = global.display.list_all_windows().find(
                w => w.get_client_type() === 1 && parseInt(w.get_description()) === {window.id});
              if (!w) return null;
              const f = w.get_frame_rect(), c = w.frame_rect_to_client_rect(f);
              return {{title: w.get_title(), wm_class: w.get_wm_class(),
                       frame: [f.x, f.y, f.width, f.height], client: [c.x, c.y, c.width, c.height],
                       client_decorated: {client_decorated}, can_maximize: w.can_maximize(),
                       can_minimize: w.can_minimize(), minimized: w.minimized,
                       focus: w.has_focus(), type: w.get_window_type(),
                       attached: w.is_attached_dialog()}};
            }})()""")

    def watch_first_frames(self):
        """From now on, notes mutter's frame rect of each new X window at the
        moment the screen first shows it (its actor's first frame drawn),
        for first_frame. A window that moves before then was never seen
        elsewhere."""
        self.eval("""(() => {
          if (globalThis.bpmFirstFrames) return true;
          globalThis.bpmFirstFrames = {};
          global.display.connect('window-created', (display, w) => {
            const actor = w.get_compositor_private();
            if (!actor || w.get_client_type() !== 1) return;
            const id = actor.connect('first-frame', () => {
              actor.disconnect(id);
              const f = w.get_frame_rect();
              globalThis.bpmFirstFrames[parseInt(w.get_description())] =
                [f.x, f.y, f.width, f.height];
            });
          });
          return true;
        })()""")

    def first_frame(self, window):
        """The frame rect where the screen first showed an X window (an
        Xlib window) since watch_first_frames, or None before that."""
        return self.eval(f"globalThis.bpmFirstFrames[{window.id}] ?? null")

    def wayland_windows(self, pid):
        """The titles of the program's native Wayland windows, as mutter lists them."""
        return self.eval(f"""global.display.list_all_windows().filter(
            w => w.get_client_type() === 0 && w.get_pid() === {pid}).map(w => w.get_title())""")

    def screen_image(self, rect=None):
        """The screen's pixels in rect (x, y, width, height) as the shell shows them."""
        x, y, width, height = rect or (0, 0, self.width, self.height)
        if self._scale != 1:
            # mutter 43 refuses an area in the monitor's pixels at another scale
            # (docs/quirks.md: mutter-43-screenshot-area-scaled).
            return self.stage_image((x, y, width, height))
        path = os.path.join(self.tmp, "shot.png")
        ok, _ = self.call("org.gnome.Shell", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "ScreenshotArea",
                          GLib.Variant("(iiiibs)", (x, y, width, height, False, path)), "(bs)")
        if not ok:
            raise RuntimeError("gnome-shell took no screenshot")
        return image.read_png(path)

    def set_monitor_scale(self, scale):
        """Sets the one monitor's scale, as the Settings' Displays page does."""
        serial, monitors, _, _ = self.call(*DISPLAY_CONFIG, "GetCurrentState", None,
                                           "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})"
                                           "a{sv})")
        (connector, _, _, _), modes, _ = monitors[0]
        mode = next(m for m in modes if m[6].get("is-current")) if any(
            m[6].get("is-current") for m in modes) else modes[0]
        # mutter offers the fractional scales that give whole logical pixels
        # (1.5014... on 2048 x 1536): the one nearest to that asked is taken.
        offered = min(mode[5], key=lambda s: abs(s - scale))
        root_before = self.root.get_geometry().width
        if abs(offered - scale) > 0.01:
            raise ValueError(f"mutter offers scales {mode[5]} for {mode[0]}, not {scale}")
        self.call(*DISPLAY_CONFIG, "ApplyMonitorsConfig", GLib.Variant(
            "(uua(iiduba(ssa{sv}))a{sv})",
            (serial, 1, [(0, 0, offered, 0, True, [(connector, mode[0], {})])], {})))
        waiting.wait_for(lambda: abs(self.eval("global.display.get_monitor_scale(0)") - offered)
                         < 1e-6, 10, f"the monitor's scale to become {offered}")
        self._scale = offered
        properties = self.call(*DISPLAY_CONFIG, "GetCurrentState", None,
                               "(ua((ssss)a(siiddada{sv})a{sv})a(iiduba(ssss)a{sv})a{sv})")[3]
        # layout-mode 1 is logical: the stage and the pointer in logical pixels
        # (docs/quirks.md: mutter-48-logical-layout).
        self.stage_scale = offered if properties.get("layout-mode") == 1 else 1
        # Xwayland's root follows the layout: its width against the monitor's
        # (mutter 48 gives Xwayland the scale rounded up, 2 at 1.25-1.75);
        # a layout that keeps it (physical) changes nothing there.
        try:
            waiting.wait_for(lambda: self.root.get_geometry().width != root_before, 2,
                             "Xwayland's root to take the layout")
        except TimeoutError:
            pass
        self.x_scale = self.width / self.root.get_geometry().width

    def stage_image(self, rect):
        """Pixels of the stage in its own (physical) pixels, whatever the scale."""
        path = os.path.join(self.tmp, "stage.png")
        ok, _ = self.call("org.gnome.Shell", "/org/gnome/Shell/Screenshot",
                          "org.gnome.Shell.Screenshot", "Screenshot",
                          GLib.Variant("(bbs)", (False, False, path)), "(bs)")
        if not ok:
            raise RuntimeError("gnome-shell took no screenshot")
        x, y, width, height = rect
        subprocess.run(["convert", path, "-crop", f"{width}x{height}+{x}+{y}", "+repage",
                        "PNG24:" + path + ".crop.png"], check=True, timeout=30 * waiting.SLOW)
        return image.read_png(path + ".crop.png")

    def image(self, window, x=0, y=0, width=None, height=None):
        """A window's client area as the screen shows it, the pointer moved off it."""
        left, top, w, h = self.client_geometry(window)
        self.park_pointer()
        rect = (left + x, top + y, w if width is None else width, h if height is None else height)
        if self._scale != 1:
            # In the monitor's own pixels, as large as the screen shows it.
            return self.stage_image(tuple(round(v * self.x_scale) for v in rect))
        return self.screen_image(rect)

    def start(self, binary, wait=True, env=None, name="program"):
        """Starts the program; with wait, returns once the screen shows its
        window, with the focus and lime letters in its display."""
        try:
            program = super().start(binary, wait=wait, env=env, name=name)
        except TimeoutError as e:
            raise TimeoutError(f"{e}; the shell shows {self.shown_windows()}") from None
        if wait:
            def painted():
                shown = self.image(program.window)
                return any(g >= 0xC0 and r < 0x40 and b < 0x40 for r, g, b in
                           (shown.rgb(x, y) for y in range(shown.height)
                            for x in range(shown.width)))
            waiting.wait_for(painted, 10, "the window's letters on the screen", interval=0.02)
        return program

    # Keys and the pointer: on Wayland through mutter's remote desktop.

    def _remote(self, method, args):
        self._pending.append((method, args))

    def flush(self):
        """Sends what is queued; on Wayland in one go, the last call awaited."""
        if not self.wayland:
            return self.x.sync()
        pending, self._pending = self._pending, []
        for i, (method, args) in enumerate(pending):
            if i + 1 < len(pending):
                self.dbus.call(RD_NAME, self._rd, RD_SESSION, method, args, None,
                               Gio.DBusCallFlags.NONE, -1, None, None, None)
            else:
                self.call(RD_NAME, self._rd, RD_SESSION, method, args)

    def _keysym(self, name, down):
        self._remote("NotifyKeyboardKeysym", GLib.Variant("(ub)", (KEYSYMS[name], down)))

    def key(self, name, modifiers=(), flush=True):
        if not self.wayland:
            return super().key(name, modifiers, flush)
        for mod in modifiers:
            self._keysym(mod, True)
        self._keysym(name, True)
        if flush:
            # The press is stamped when mutter takes the call: the time of
            # its answer, not of the release's, is the press's.
            self.flush()
            self.pressed_at = time.monotonic()
        self._keysym(name, False)
        for mod in reversed(modifiers):
            self._keysym(mod, False)
        if flush:
            self.flush()

    def key_down(self, name):
        if not self.wayland:
            return super().key_down(name)
        self._keysym(name, True)
        self.flush()

    def key_up(self, name):
        if not self.wayland:
            return super().key_up(name)
        self._keysym(name, False)
        self.flush()

    def park_pointer(self):
        """The pointer to the screen's bottom-right corner, off every window."""
        self.move_pointer(int(self.width / self.stage_scale) - 1,
                          int(self.height / self.stage_scale) - 1)

    def pointer(self):
        return tuple(self.eval("global.get_pointer().slice(0, 2)"))

    def move_pointer(self, x, y):
        if not self.wayland:
            xtest.fake_input(self.x, X.MotionNotify, x=x, y=y)
            self.x.sync()
            return
        # Absolute motion needs a screen-cast stream (PipeWire): move by the
        # difference from where the shell says the pointer is.
        for _ in range(3):
            start = self.pointer()
            if start == (x, y):
                return
            self._remote("NotifyPointerMotionRelative",
                         GLib.Variant("(dd)", (x - start[0], y - start[1])))
            self.flush()
            # mutter moves the pointer on its input thread, after the call
            # has returned: the next step starts from where it went
            # (docs/quirks.md: mutter-remote-pointer-relative).
            try:
                waiting.wait_for(lambda: self.pointer() != start, 2, "the pointer to move")
            except TimeoutError:
                pass
        if self.pointer() == (x, y):
            return
        raise RuntimeError(f"the pointer did not reach ({x}, {y}): {self.pointer()}")

    def move_to(self, window, x, y):
        origin = window.translate_coords(self.root, 0, 0)
        self.move_pointer(x - origin.x, y - origin.y)
        if self.wayland:
            # A window shown again under a pointer that did not move (restored
            # where the last click was) is found under it only at a later
            # stage update; a press before then goes to what was there before
            # (docs/quirks.md: mutter-still-pointer-picked-late).
            waiting.wait_for(lambda: self.pointer_over(window), 5,
                             f"the shell to see the pointer over window 0x{window.id:x}")

    def pointer_over(self, window):
        """Whether the shell's last pick of the pointer, where its presses
        go, is in an X window (an Xlib window). Where the window's actor
        takes no events from the stage (mutter 48's X11 session: the X
        server hands presses to the window), the pick does not route them,
        and a shown window is all it takes."""
        return self.eval(f"""(() => {{
          const w = global.display.list_all_windows().find(
            w => w.get_client_type() === 1 && parseInt(w.get_description()) === {window.id});
          if (w && !w.get_compositor_private().reactive)
            return w.get_compositor_private().visible;
          const backend = global.stage.context ? global.stage.context.get_backend()
                                               : imports.gi.Clutter.get_default_backend();
          const under = global.stage.get_device_actor(backend.get_default_seat().get_pointer(), null);
          return !!(w && under && w.get_compositor_private().contains(under));
        }})()""")

    def button(self, number, press, quick=False):
        if not self.wayland:
            return super().button(number, press, quick)
        since = time.monotonic() - self._last_click
        if press and not quick and since < x_desktop.DOUBLE_CLICK_TIME:
            time.sleep(x_desktop.DOUBLE_CLICK_TIME - since)
        code = {1: BTN_LEFT, 2: BTN_LEFT + 2, 3: BTN_LEFT + 1}[number]
        self._remote("NotifyPointerButton", GLib.Variant("(ib)", (code, press)))
        self.flush()
        if press:
            time.sleep(BUTTON_HOLD)
        else:
            self._last_click = time.monotonic()

    def click_on_screen(self, x, y, button=1):
        self.move_pointer(x, y)
        self.button(button, True)
        self.button(button, False)

    # The desktop's own ways with a window.

    def minimise(self, window):
        """Super+H, GNOME's shortcut. mutter keeps a minimised X window
        mapped, and marks it minimised a moment before it moves the focus."""
        self.key("h", ("Super_L",))
        self._wait_minimised(window)

    def _wait_minimised(self, window):
        # Minimised and without the focus: mutter marks it minimised first
        # (docs/quirks.md: mutter-minimised-before-focus-moves).
        waiting.wait_for(lambda: (lambda m: m["minimized"] and not m["focus"])(
            self.meta_window(window)), 10, "the window to be minimised and lose the focus")

    def alt_tab(self):
        self.key("Tab", ("Alt_L",))

    def _actors(self, test, fields):
        """[fields..., x, y, width, height] of each visible actor of the
        stage for which the JavaScript test(a) holds."""
        return self.eval(f"""(() => {{ const found = [];
            const walk = a => {{
              if (a.visible && ({test})(a)) {{
                const [x, y] = a.get_transformed_position(), [w, h] = a.get_transformed_size();
                found.push([...({fields})(a), x, y, w, h]);
              }}
              a.get_children().forEach(walk);
            }};
            walk(global.stage); return found; }})()""")

    def menu_items(self):
        """The open menu's items: [label, sensitive, x, y, width, height]."""
        return self._actors("a => a.label_actor !== undefined && a.label_actor !== null && "
                            "a._parent !== undefined && a.get_transformed_position()[0] >= 0 && "
                            "a.get_parent() && a.get_parent().mapped",
                            "a => [a.label_actor.text, a.reactive]")

    def close_menus(self):
        """Closes an open menu by Escape, as a person does; waits until none
        is left."""
        if self.menu_items():
            self.key("Escape")
            waiting.wait_for(lambda: not self.menu_items(), 10, "the open menu to close")

    def window_menu(self, window):
        """Opens the window menu by a right click on the title bar; returns its items."""
        meta = self.meta_window(window)
        fx, fy, fw, _ = meta["frame"]
        self.move_pointer(fx + fw // 4, (fy + meta["client"][1]) // 2)
        # mutter gives a press on the title bar to the window the shell has
        # picked under the pointer, on X11 too; just after a restore that
        # may still be the desktop behind (docs/quirks.md:
        # mutter-still-pointer-picked-late).
        waiting.wait_for(lambda: self.pointer_over(window), 5,
                         f"the shell to see the pointer over window 0x{window.id:x}")
        self.button(3, True)
        self.button(3, False)
        return waiting.wait_for(lambda: [i for i in self.menu_items() if i[0] == "Hide"] and
                                self.menu_items(), 5, "the window menu")

    def minimise_from_the_window_menu(self, window):
        hide, = [i for i in self.window_menu(window) if i[0] == "Hide"]
        self.click_on_screen(int(hide[2] + hide[4] / 2), int(hide[3] + hide[5] / 2))
        self._wait_minimised(window)

    def activate_from_shell(self, window):
        """What a click on the window in the overview or the dash does."""
        self.eval(f"""Main.activateWindow(global.display.list_all_windows().find(
            w => w.get_client_type() === 1 && parseInt(w.get_description()) === {window.id})); true""")

