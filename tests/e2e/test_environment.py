"""Whatever reaches the program from outside before it starts: it opens its
usual strip, or it says what is wrong in one line on stderr and ends with a
non-zero status. Never a hang, a crash, a trace or a core dump.

Each row of a table is one start of the real program; a row that expects a
window taps once, reads the display and closes the window (status 0)."""

import os
import shutil
import subprocess
import tempfile

import e2e_case
import processes
import waiting
import x_desktop
from e2e_case import FIRST_TAP_TEXT, START_TEXT

WINDOW = "window"


class Environment(e2e_case.DesktopCase):
    def run_row(self, env, path=None, expect=WINDOW, line=None, **popen):
        """Starts the program with env merged into the desktop's (None
        removes a variable); checks it as a window or as a refusal."""
        merged = self.desktop.env()
        for key, value in env.items():
            if value is None:
                merged.pop(key, None)
            else:
                merged[key] = value
        folder = tempfile.mkdtemp(prefix="bpm-env-")
        self.addCleanup(shutil.rmtree, folder, True)
        proc = self.desktop.spawn([path or e2e_case.binary()], env=merged,
                                   cwd=None if popen else folder, name="program", **popen)
        program = processes.Program(self.desktop, proc)
        self.addCleanup(self.desktop.stop, program)
        if expect == WINDOW:
            program.window = self.desktop.wait_window(program)
            self.desktop.wait_active(program.window)
            self.assertEqual(self.desktop.client_geometry(program.window)[2:],
                             self.layout.client, "not the usual strip")
            self.wait_display(program, START_TEXT)
            self.tap()
            self.wait_display(program, FIRST_TAP_TEXT)
            self.desktop.close_window(program.window)
            self.assertEqual(program.returncode(timeout=5), 0, program.stderr_text())
        else:
            status = program.returncode(timeout=10)
            self.assertIsNotNone(status, "still running: it hangs")
            self.assertGreater(status, 0, program.stderr_text())
            lines = program.stderr_text().splitlines()
            self.assertEqual(len(lines), 1, f"not one line: {lines!r}")
            self.assertIn(line, lines[0])
        self.assertFalse([f for f in os.listdir(folder) if f.startswith("core")], "core dump")
        return program

    def test_toolkit_scaling_is_the_programs_own(self):
        # Qt's scaling would scale the strip a second time, unbounded: 1000
        # gave a 32767 x 21000 window that could not be closed.
        rows = {
            "scale factor 1000": {"QT_SCALE_FACTOR": "1000"},
            "scale factor 0": {"QT_SCALE_FACTOR": "0"},
            "scale factor negative": {"QT_SCALE_FACTOR": "-3"},
            "scale factor not a number": {"QT_SCALE_FACTOR": "nan"},
            "scale factor huge": {"QT_SCALE_FACTOR": "1e308"},
            "screen factors 50": {"QT_SCREEN_SCALE_FACTORS": "50"},
            "screen factors malformed": {"QT_SCREEN_SCALE_FACTORS": "x=;;=9;\xff"},
            "scaling switched on": {"QT_ENABLE_HIGHDPI_SCALING": "1", "QT_SCALE_FACTOR": "3"},
            "auto screen factor": {"QT_AUTO_SCREEN_SCALE_FACTOR": "1"},
            "rounding policy garbage": {"QT_SCALE_FACTOR_ROUNDING_POLICY": "Garbage",
                                        "QT_SCALE_FACTOR": "1.5"},
            "physical DPI": {"QT_USE_PHYSICAL_DPI": "1"},
            "font DPI 5000": {"QT_FONT_DPI": "5000"},
            "font DPI 0": {"QT_FONT_DPI": "0"},
        }
        for name, env in rows.items():
            with self.subTest(row=name):
                self.run_row(env)

    def test_absurd_desktop_dpi_leaves_the_design_size(self):
        # Xft.dpi is the desktop's own setting; within 48..480 it scales the
        # strip (other tests), beyond that it is ignored.
        for dpi in ("100000", "481", "47", "1", "-96", "ninety"):
            with self.subTest(xft_dpi=dpi):
                self.set_xft_dpi(dpi)
                self.run_row({})
        self.set_xft_dpi(str(self.dpi))

    def set_xft_dpi(self, value):
        subprocess.run(["xrdb", "-merge"], input=f"Xft.dpi: {value}\n".encode(),
                       env=self.desktop.env(), check=True, timeout=10)

    def test_platform_that_does_not_exist_is_one_line(self):
        rows = {
            "unknown": ("foo", '"foo"'),
            "unknown after a known one": ("xcb;foo", '"foo"'),
            "with a newline": ("fo\no", '"fo?o"'),
            "a path": ("../../../tmp/evil", '"../../../tmp/evil"'),
        }
        for name, (value, line) in rows.items():
            with self.subTest(row=name):
                self.run_row({"QT_QPA_PLATFORM": value}, expect="refusal", line=line)

    def test_locales_that_are_missing_or_malformed(self):
        rows = {
            "missing": {"LC_ALL": "xx_YY.UTF-8"},
            "missing numeric only": {"LC_ALL": None, "LC_NUMERIC": "zz_ZZ"},
            "a path": {"LC_ALL": "../../../../etc/passwd"},
            "an absolute path": {"LC_ALL": "/nonexistent/locale"},
            "very long": {"LC_ALL": "de_DE" + "x" * 5000},
            "not UTF-8 bytes": {"LC_ALL": "\udcff\udcfe.UTF-8"},
            "malformed modifier": {"LANG": "de_DE.UTF-8@@", "LC_ALL": None},
            "all empty": {"LC_ALL": "", "LC_NUMERIC": "", "LANG": ""},
            "POSIX": {"LC_ALL": "POSIX"},
        }
        for name, env in rows.items():
            with self.subTest(row=name):
                self.run_row(env)

    def test_missing_or_unwritable_folders(self):
        locked = tempfile.mkdtemp(prefix="bpm-locked-")
        self.addCleanup(shutil.rmtree, locked, True)
        os.chmod(locked, 0o500)
        self.addCleanup(os.chmod, locked, 0o700)
        rows = {
            "no HOME": {"HOME": None},
            "no XDG_RUNTIME_DIR": {"XDG_RUNTIME_DIR": None},
            "XDG_RUNTIME_DIR missing": {"XDG_RUNTIME_DIR": "/nonexistent/runtime"},
            "XDG_RUNTIME_DIR unwritable": {"XDG_RUNTIME_DIR": locked},
            "HOME unwritable": {"HOME": locked, "XDG_CONFIG_HOME": None,
                                "XDG_CACHE_HOME": None},
            "config and cache unwritable": {"XDG_CONFIG_HOME": locked,
                                            "XDG_CACHE_HOME": locked},
            "everything gone": {"HOME": None, "XDG_RUNTIME_DIR": None,
                                "XDG_CONFIG_HOME": None, "XDG_CACHE_HOME": None},
        }
        for name, env in rows.items():
            with self.subTest(row=name):
                self.run_row(env)

    def test_unusual_executable_names(self):
        rows = {
            "spaces": ["with space", "bpm counter"],
            "newline": ["new\nline", "bpm\ncounter"],
            "255 bytes": ["long", "b" * 255],
            "non-UTF-8 bytes": [b"bytes\xff", b"bpm\xff\xfecounter"],
        }
        for name, parts in rows.items():
            with self.subTest(row=name):
                top = tempfile.mkdtemp(prefix="bpm-name-")
                self.addCleanup(shutil.rmtree, top, True)
                path = os.path.join(os.fsencode(top), *(os.fsencode(p) for p in parts))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                shutil.copy2(e2e_case.binary(), path)
                self.run_row({}, path=path)

    def test_path_longer_than_the_system_allows(self):
        # Over 4096 bytes: the kernel can't name it in /proc/self/exe, and the
        # program is started relative to a folder that only a descriptor reaches.
        top = tempfile.mkdtemp(prefix="bpm-deep-")
        self.addCleanup(shutil.rmtree, top, True)
        fd = os.open(top, os.O_DIRECTORY)
        for _ in range(25):
            os.mkdir("d" * 200, dir_fd=fd)
            inner = os.open("d" * 200, os.O_DIRECTORY, dir_fd=fd)
            os.close(fd)
            fd = inner
        self.addCleanup(os.close, fd)
        out = os.open("bpmcounter", os.O_WRONLY | os.O_CREAT, 0o755, dir_fd=fd)
        with open(e2e_case.binary(), "rb") as source, os.fdopen(out, "wb") as target:
            shutil.copyfileobj(source, target)
        self.run_row({}, path="./bpmcounter", preexec_fn=lambda: os.fchdir(fd), pass_fds=(fd,))


class ServerGoesAway(e2e_case.DesktopCase):
    def test_x_server_ends_while_it_runs(self):
        # A server of its own, so that the shared desktop stays up.
        spawn = self.desktop.spawn
        xvfb, number, connection = x_desktop.start_xvfb(spawn, 640, 480, "-noreset")
        connection.close()
        env = self.desktop.env(DISPLAY=f":{number}")
        proc = spawn([e2e_case.binary()], env=env, name="program-lost-x")
        program = processes.Program(self.desktop, proc)
        self.addCleanup(self.desktop.stop, program)
        # Up and idle before the server goes: look for its window there.
        from Xlib import display as xdisplay
        x = xdisplay.Display(f":{number}")
        waiting.wait_for(lambda: self._has_window(x, proc.pid), 15, "its window")
        x.close()
        processes.stop_process(xvfb)
        status = program.returncode(timeout=10)
        self.assertIsNotNone(status, "still running after the X server went: it hangs")
        self.assertGreater(status, 0)
        lines = program.stderr_text().splitlines()
        self.assertEqual(len(lines), 1, f"not one line: {lines!r}")
        self.assertEqual(lines[0], f'{os.path.basename(e2e_case.binary())}: the X server of '
                                   f'display ":{number}" went away')
        self.assertEqual(status, 1)

    @staticmethod
    def _has_window(x, pid):
        root = x.screen().root
        atom = x.intern_atom("_NET_WM_PID")
        for child in root.query_tree().children:
            prop = child.get_full_property(atom, 0)
            if prop and prop.value[0] == pid:
                return True
        return False


if __name__ == "__main__":
    e2e_case.main()
