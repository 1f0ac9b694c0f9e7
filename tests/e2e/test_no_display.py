"""Without a display to connect to: one clear line on stderr, status 1, no
toolkit abort and no core dump."""

import os
import subprocess
import sys
import tempfile
import unittest

_binary = None


def free_display_number():
    number = 90
    while os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
        number += 1
    return number


class NoDisplay(unittest.TestCase):
    def test_clear_error_and_status_one(self):
        cases = {"DISPLAY unset": None, "DISPLAY unreachable": ":unreachable",
                 "no server on the display": f":{free_display_number()}"}
        for name, display in cases.items():
            with self.subTest(case=name), tempfile.TemporaryDirectory() as cwd:
                env = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM")}
                if display is not None:
                    env["DISPLAY"] = display
                run = subprocess.run([_binary], env=env, cwd=cwd, capture_output=True,
                                     timeout=30, stdin=subprocess.DEVNULL)
                stderr = run.stderr.decode("utf-8", "replace")
                self.assertEqual(run.returncode, 1, f"stderr: {stderr}")
                lines = stderr.splitlines()
                self.assertEqual(len(lines), 1, f"not one line: {stderr!r}")
                self.assertIn("display", lines[0].lower(), lines[0])
                if display is not None:
                    self.assertIn(display, lines[0], "the line does not name the display")
                self.assertEqual(run.stdout, b"")
                self.assertFalse([f for f in os.listdir(cwd) if f.startswith("core")],
                                 "a core dump was written")


if __name__ == "__main__":
    _binary = os.path.abspath(sys.argv[1])
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
