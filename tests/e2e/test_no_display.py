"""Without a display to connect to, neither a Wayland nor an X one: one clear
line on stderr, status 1, no toolkit abort and no core dump."""

import os
import subprocess
import sys
import tempfile
import unittest

import x_desktop

_binary = None


class NoDisplay(unittest.TestCase):
    def test_clear_error_and_status_one(self):
        # No server there, not even a chroot's on the abstract socket.
        x = f":{next(x_desktop.free_displays(90, 999))}"
        # case: (DISPLAY, WAYLAND_DISPLAY, QT_QPA_PLATFORM, what the line names)
        cases = {"DISPLAY unset": (None, None, None, ["DISPLAY"]),
                 "DISPLAY unreachable": (":unreachable", None, None, [":unreachable"]),
                 "no server on the display": (x, None, None, [x]),
                 "no compositor on the Wayland display": (None, "wayland-75", None, ["wayland-75"]),
                 "neither display there": (x, "wayland-75", None, [x, "wayland-75"]),
                 "X asked for, only Wayland named": (None, "wayland-75", "xcb", ["DISPLAY"]),
                 "Wayland asked for, not there": (x, "wayland-75", "wayland", ["wayland-75"])}
        for name, (display, wayland, platform, named) in cases.items():
            with self.subTest(case=name), tempfile.TemporaryDirectory() as cwd:
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
                # A runtime directory of our own: no compositor's socket in it.
                env["XDG_RUNTIME_DIR"] = cwd
                for key, value in (("DISPLAY", display), ("WAYLAND_DISPLAY", wayland),
                                   ("QT_QPA_PLATFORM", platform)):
                    if value is not None:
                        env[key] = value
                run = subprocess.run([_binary], env=env, cwd=cwd, capture_output=True,
                                     timeout=30, stdin=subprocess.DEVNULL)
                stderr = run.stderr.decode("utf-8", "replace")
                self.assertEqual(run.returncode, 1, f"stderr: {stderr}")
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, f"not one line: {stderr!r}")
                self.assertIn("display", lines[0].lower(), lines[0])
                for what in named:
                    self.assertIn(what, lines[0], "the line does not name what was tried")
                self.assertEqual(run.stdout, b"")
                self.assertFalse([f for f in os.listdir(cwd) if f.startswith("core")],
                                 "a core dump was written")


if __name__ == "__main__":
    _binary = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
