"""Shared ground of the Wine end-to-end tests: one Wine desktop per test
file, the program under test and the reader.

A test file runs as: /usr/bin/python3 test_x.py PATH/TO/program.exe [unittest args]
with BPM_WINE_READER (the reader .exe) and BPM_WINE_CACHE (where the template
prefix is kept: the build tree) in the environment.
"""

import os
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))

import desktop  # noqa: E402
import wine_desktop  # noqa: E402

_exe = None
_desktop = None
_settings = None
_screen = (1024, 768)


def exe():
    return _exe


def shared_desktop():
    global _desktop
    if _desktop is None:
        _desktop = wine_desktop.WineDesktop(os.environ["BPM_WINE_CACHE"],
                                            os.environ["BPM_WINE_READER"], *_screen,
                                            settings=_settings)
    return _desktop


def out_dir():
    path = os.environ.get("BPM_E2E_OUT") or os.path.join(desktop.tempfile.gettempdir(),
                                                         "bpm-wine-out")
    os.makedirs(path, exist_ok=True)
    return path


class WineCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    # How the reader finds the program's window.
    window_name = "ZOQ's BPM Counter"

    def launch(self, path=None, **kwargs):
        kwargs.setdefault("wait", self.window_name)
        program = self.desktop.start_exe(path or exe(), **kwargs)
        self.addCleanup(self.desktop.stop, program)
        return program


def main(screen=(1024, 768), settings=None):
    """Runs the test file's cases on one Wine desktop of that screen size,
    with the registry settings (text of a .reg file) imported."""
    global _exe, _screen, _settings
    if len(sys.argv) < 2:
        sys.exit(f"usage: {sys.argv[0]} PATH/TO/program.exe [unittest arguments]")
    _exe = os.path.abspath(sys.argv[1])
    for name in ("BPM_WINE_READER", "BPM_WINE_CACHE"):
        if not os.environ.get(name):
            sys.exit(f"{sys.argv[0]}: {name} is not set")
    if not os.path.isfile(_exe):
        sys.exit(f"{sys.argv[0]}: {_exe} is missing")
    _screen, _settings = screen, settings
    unittest.main(module="__main__", argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
