"""The real program on a bare X server, with no window manager to frame it or
to answer a request for the frame's size: it is shown soon after its window
is created, centred on the screen by its client size, and ends with status 0
on SIGTERM.

Usage: /usr/bin/python3 without_window_manager.py PROGRAM
Every process it starts is stopped by its process id."""

import os
import select
import signal
import subprocess
import sys
import tempfile
import time
import unittest

from Xlib import X

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e"))
import x_desktop  # noqa: E402

SCREEN = (1024, 768)
# Creating the window and mapping it are a few requests apart; waiting for
# an answer that no window manager gives took 200 ms.
CREATE_TO_MAP_LIMIT = 0.1 * float(os.environ.get("BPM_E2E_SLOW", "1"))
START_TIMEOUT = 15 * float(os.environ.get("BPM_E2E_SLOW", "1"))

_program = None


def _stop(proc):
    if proc.poll() is None:
        proc.send_signal(signal.SIGTERM)
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


class WithoutWindowManager(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)

        def spawn(argv):
            proc = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                    stderr=subprocess.DEVNULL)
            self.addCleanup(_stop, proc)
            return proc

        _, number, self.x = x_desktop.start_xvfb(spawn, SCREEN[0], SCREEN[1], "-noreset")
        self.display_name = f":{number}"
        self.addCleanup(self.x.close)
        self.root = self.x.screen().root
        self.root.change_attributes(event_mask=X.SubstructureNotifyMask)
        self.x.sync()

    def start(self):
        runtime = os.path.join(self.tmp.name, "runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        env = {k: v for k, v in os.environ.items()
               if k not in ("WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "QT_SCALE_FACTOR",
                            "QT_SCREEN_SCALE_FACTORS", "SESSION_MANAGER")}
        # A bare X server has no session bus either. Without this, libdbus would
        # autolaunch one through dbus-launch, a process this test could not stop.
        env.update(DISPLAY=self.display_name, XDG_RUNTIME_DIR=runtime, LC_ALL="C.UTF-8",
                   DBUS_SESSION_BUS_ADDRESS="disabled:")
        proc = subprocess.Popen([_program], env=env, stdin=subprocess.DEVNULL,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(_stop, proc)
        return proc

    def wait_for_map(self):
        """The first top-level window mapped, and the seconds from its
        creation to its mapping, both as this client saw them."""
        created = {}
        deadline = time.monotonic() + START_TIMEOUT
        while time.monotonic() < deadline:
            if not self.x.pending_events():
                select.select([self.x.fileno()], [], [], 0.05)
                continue
            event = self.x.next_event()
            if event.type == X.CreateNotify:
                created[event.window.id] = time.monotonic()
            elif event.type == X.MapNotify and event.window.id in created:
                return event.window, time.monotonic() - created[event.window.id]
        self.fail("no window was mapped")

    def test_shown_at_once_centred_and_ends_with_status_zero(self):
        proc = self.start()
        window, create_to_map = self.wait_for_map()
        self.assertLess(create_to_map, CREATE_TO_MAP_LIMIT,
                        "the first showing waited for a frame size no one sends")
        geometry = window.get_geometry()
        width, height = geometry.width, geometry.height
        self.assertEqual((geometry.x, geometry.y),
                         ((SCREEN[0] - width) // 2, (SCREEN[1] - height) // 2),
                         f"a {width} x {height} window not centred by its client size")
        proc.send_signal(signal.SIGTERM)
        self.assertEqual(proc.wait(timeout=START_TIMEOUT), 0, proc.stderr.read().decode())


if __name__ == "__main__":
    _program = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
