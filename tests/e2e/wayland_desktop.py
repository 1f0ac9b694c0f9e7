"""A private Wayland desktop for driving the real program: headless sway, a
D-Bus session with AT-SPI as on the X desktop, one virtual keyboard (wtype)
and one virtual pointer (our pointer tool) that live as long as the desktop.

The program gets WAYLAND_DISPLAY and no DISPLAY, as in a Wayland session
without Xwayland, and chooses its platform itself. Keys go through wtype,
which stamps every key 0; Space presses with the stamps a real keyboard's
driver gives go through our keyboard tool, started when first needed.
Clicks go through the pointer tool, pixels come from grim.
"""

import os
import subprocess
import time

import desktop
import processes
import sway
import waiting
import x_desktop

# Where the test build puts the pointer and keyboard tools (tests/CMakeLists.txt).
POINTER = os.environ.get("BPM_E2E_POINTER", "")
KEYBOARD = os.environ.get("BPM_E2E_KEYBOARD", "")
SPACE = 57  # evdev's KEY_SPACE


def now_ms():
    """CLOCK_MONOTONIC in milliseconds, wrapped as a key's stamp is."""
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC) // 1000000 % 2**32


class WaylandDesktop(desktop.Desktop):
    def __init__(self, width=1024, height=768, font_dpi=None, accessibility=True):
        self.font_dpi = font_dpi
        self.sway = None
        self._pointer = None
        self._keyboard = None
        super().__init__(width, height, dpi=None, accessibility=accessibility)

    def env(self, **extra):
        env = super().env()
        env.pop("DISPLAY", None)
        env.pop("XAUTHORITY", None)
        if self.sway is not None:
            env["WAYLAND_DISPLAY"] = self.sway.socket
        if self.font_dpi is not None:
            env["QT_FONT_DPI"] = str(self.font_dpi)
        env.update(extra)
        return env

    def _start_x(self):
        self.sway = sway.Sway(self.spawn, self.width, self.height)

    def _start_wm(self):
        # A virtual keyboard that is destroyed takes the seat's keyboard with
        # it, and the key a one-shot wtype sent is lost: one holds the seat
        # for the whole run, and each key is its own short wtype after it
        # (docs/quirks.md: sway-seat-keyboard-goes-with-wtype).
        self.spawn(["wtype", "-s", "3600000"], name="keyboard")
        waiting.wait_for(lambda: any(i.get("type") == "keyboard" for i in self.sway.inputs()),
                         5, "the virtual keyboard on the seat")
        if not POINTER:
            raise RuntimeError("BPM_E2E_POINTER does not name the pointer tool")
        self._pointer = self.spawn([POINTER, str(self.width), str(self.height)], name="pointer",
                                    stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self._pointer_answer("the pointer tool to start")

    def close(self):
        for tool in (self._pointer, self._keyboard):
            if tool is not None:
                tool.stdin.close()
                tool.stdout.close()
        self._pointer = self._keyboard = None
        super().close()
        if self.sway is not None:
            self.sway.remove()

    def _pointer_answer(self, what):
        line = processes.read_line(self._pointer.stdout.fileno(), 5, what)
        if line not in ("ok", "ready"):
            raise RuntimeError(f"the pointer tool says {line!r}")

    def _pointer_do(self, command):
        self._pointer.stdin.write(command.encode() + b"\n")
        self._pointer.stdin.flush()
        self._pointer_answer(f"the pointer to {command}")

    def start(self, binary, wait=True, env=None, name="program"):
        proc = self.spawn([binary], env=self.env(**(env or {})), name=name)
        program = processes.Program(self, proc)
        if wait:
            program.window = self.wait_view(program)
        return program

    def wait_view(self, program, timeout=15):
        """The program's window once it is focused and its first frame is on
        the screen (lime letters in its client area)."""
        def shown():
            if program.proc.poll() is not None:
                raise RuntimeError(f"the program ended with status {program.proc.returncode}: "
                                   + program.stderr_text())
            views = [v for v in self.sway.views(program.pid) if v.get("focused")]
            if not views:
                return None
            image = self.image_of(sway.client_rect(views[0]))
            lime = any(lime_pixel(image.rgb(x, y))
                       for y in range(image.height) for x in range(image.width))
            return views[0] if lime else None

        view = waiting.wait_for(shown, timeout, "the program's window to be shown with its letters",
                                interval=0.02)
        program.first_geometry = sway.client_rect(view)
        return view

    def client_rect(self, view):
        """Where the view's client area is now."""
        current = self.sway.views(view["pid"])
        same = [v for v in current if v["id"] == view["id"]]
        if not same:
            raise AssertionError(f"the window {view['name']!r} is gone")
        return sway.client_rect(same[0])

    def image(self, view):
        # The screenshot shows the pointer too: out of the way with it.
        self.move_pointer(self.width - 1, self.height - 1)
        return self.image_of(self.client_rect(view))

    def views_of(self, program):
        return self.sway.views(program.pid)

    def close_view(self, program):
        """What a user's close does here: the compositor asks the window to close."""
        self.sway.command(f"[pid={program.pid}] kill")

    def image_of(self, rect):
        return sway.screenshot(self.env(), rect)

    def key(self, name, modifiers=(), flush=True):
        """One key, e.g. "space", holding modifiers ("shift", "ctrl", "alt")."""
        argv = ["wtype"]
        for mod in modifiers:
            argv += ["-M", mod]
        argv += ["-k", name]
        for mod in reversed(modifiers):
            argv += ["-m", mod]
        subprocess.run(argv, env=self.env(), check=True, timeout=10 * waiting.SLOW,
                       stdin=subprocess.DEVNULL)

    def stamped_spaces(self, *stamps):
        """Presses and releases Space once per stamp (milliseconds of
        CLOCK_MONOTONIC, as now_ms gives them), all sent at once."""
        self._stamped("key", stamps)

    def stamped_space_held(self, seconds):
        """Holds Space down for that long, the press and the release each
        stamped when sent; the program repeats it meanwhile. The press's
        stamp."""
        pressed = now_ms()
        self._stamped("down", [pressed])
        time.sleep(seconds)
        self._stamped("up", [now_ms()])
        return pressed

    def _stamped(self, verb, stamps):
        if self._keyboard is None:
            if not KEYBOARD:
                raise RuntimeError("BPM_E2E_KEYBOARD does not name the keyboard tool")
            self._keyboard = self.spawn([KEYBOARD], name="stamping-keyboard",
                                         stdin=subprocess.PIPE, stdout=subprocess.PIPE)
            self._keyboard_answer("the stamping keyboard to start", "ready")
        for stamp in stamps:
            self._keyboard.stdin.write(f"{verb} {SPACE} {stamp % 2**32}\n".encode())
        self._keyboard.stdin.flush()
        for stamp in stamps:
            self._keyboard_answer(f"Space {verb} stamped {stamp}")

    def _keyboard_answer(self, what, expected="ok"):
        # The tool answers each line after one round trip; a hung one is
        # ended by the test's own time limit.
        line = self._keyboard.stdout.readline().decode().strip()
        if line != expected:
            raise RuntimeError(f"the stamping keyboard said {line!r} for {what}")

    def move_pointer(self, x, y):
        self._pointer_do(f"move {x} {y}")

    def button(self, number, press, quick=False):
        since = time.monotonic() - self._last_click
        if press and not quick and since < x_desktop.DOUBLE_CLICK_TIME:
            time.sleep(x_desktop.DOUBLE_CLICK_TIME - since)
        self._pointer_do(f"{'press' if press else 'release'} {number}")
        if not press:
            self._last_click = time.monotonic()

    def click(self, view, x, y, button=1, count=1):
        """count clicks at (x, y) of the view's client area (2: a double click)."""
        left, top, _, _ = self.client_rect(view)
        self.move_pointer(left + x, top + y)
        for i in range(count):
            self.button(button, True, quick=i > 0)
            self.button(button, False)


def lime_pixel(rgb):
    r, g, b = rgb
    return g >= 0xC0 and r < 0x40 and b < 0x40
