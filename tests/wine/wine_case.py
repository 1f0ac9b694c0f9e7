"""Shared ground of the Wine end-to-end tests: one Wine desktop per test
file, the program under test and the reader.

A test file runs as: /usr/bin/python3 test_x.py PATH/TO/program.exe [unittest args]
with BPM_WINE_READER (the reader .exe) and BPM_WINE_CACHE (where the template
prefix is kept: the build tree) in the environment.
"""

import os
import sys
import tempfile
import time
import unittest

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_desktop
import x_desktop
# The program's texts, for the test files to take from here too.
from program_texts import (CAPTION, FIRST_TAP_TEXT, START_TEXT, ZERO_DIVIDE_TEXT,  # noqa: F401
                           is_tempo, tempo_of)

HERE = os.path.dirname(os.path.abspath(__file__))

SS_TYPEMASK, SS_ICON = 0x1F, 0x3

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
                                            settings=_settings,
                                            locale=os.environ.get("BPM_WINE_LOCALE"))
    return _desktop


def title_for(path):
    """The application title a file name gives: what follows the last
    separator, cut at the first ".", every character after the first
    lower-cased and the first kept as it is."""
    name = os.path.basename(path).split(".", 1)[0]
    return name[:1] + name[1:].lower()


def strip_panels(reading):
    """(display, right-hand panel, Reset key) of a window reading: the main
    window's two children from left to right, and the one inside the second."""
    main = reading["window"]["hwnd"]
    top = sorted((c for c in reading["children"] if c["parent"] == main),
                 key=lambda c: c["rect"][0])
    if len(top) != 2:
        # All the reader saw, so that a rare miss shows what stood there.
        raise AssertionError(f"expected two panels in the window 0x{main:x}, found {top!r}; "
                             f"the reading: {reading!r}")
    inner = [c for c in reading["children"] if c["parent"] == top[1]["hwnd"]]
    if len(inner) != 1:
        raise AssertionError(f"expected one panel in the right-hand panel, found {inner!r}")
    return top[0], top[1], inner[0]


def in_client(reading, rect):
    """A screen rect as (left, top, right, bottom) in the window's client area."""
    left, top = reading["window"]["client"][:2]
    return (rect[0] - left, rect[1] - top, rect[2] - left, rect[3] - top)


def docs_block(heading, path=os.path.join(HERE, "..", "..", "docs", "windows.md")):
    """The lines of the first indented block after the heading in
    docs/windows.md: the commands as a person copies them from there."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    if heading not in lines:
        raise AssertionError(f"no heading {heading!r} in {path}")
    block = []
    for line in lines[lines.index(heading) + 1:]:
        if line.startswith("    "):
            block.append(line[4:])
        elif block:
            break
        elif line.startswith("#"):
            break
    if not block:
        raise AssertionError(f"no commands under {heading!r} in {path}")
    return block


def out_dir():
    path = os.environ.get("BPM_E2E_OUT") or os.path.join(tempfile.gettempdir(),
                                                         "bpm-wine-out")
    os.makedirs(path, exist_ok=True)
    return path


class WineCase(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.desktop = shared_desktop()

    # How the reader finds the program's window.
    window_name = "ZOQ's BPM Counter"

    def tearDown(self):
        x_desktop.check_no_foreign_clients(self, self.desktop)

    def launch(self, path=None, **kwargs):
        kwargs.setdefault("wait", self.window_name)
        program = self.desktop.start_exe(path or exe(), **kwargs)
        self.addCleanup(self.desktop.stop, program)
        return program

    def reading(self):
        reading = self.desktop.read_window(self.window_name)
        self.assertIsNotNone(reading, "the reader does not find the program's window")
        return reading

    def box_icon(self):
        """Which system icon ("stop", "information"...) the program's one box
        shows, once it is drawn."""
        def drawn():
            boxes, _ = self.desktop.read_boxes(self.window_name)
            icons = [c["icon"] for c in boxes[0]["children"] if "icon" in c] if boxes else []
            return icons[0] if icons and icons[0] else None

        return waiting.wait_for(drawn, 5, "the box's icon to be drawn")

    def assert_stop_box(self, box, caption, text):
        """The program's error box as the report makes it: the caption, one
        line of text, one OK button and the stop icon."""
        self.assertEqual(box["text"], caption, "the caption is not the title")
        texts = [c["text"] for c in box["children"] if c["class"].lower() == "static" and c["text"]]
        self.assertEqual(texts, [text])
        buttons = [c["text"].replace("&", "") for c in box["children"]
                   if c["class"].lower() == "button"]
        self.assertEqual(buttons, ["OK"])
        icons = [c for c in box["children"] if c["class"].lower() == "static"
                 and c["style"] & SS_TYPEMASK == SS_ICON]
        self.assertEqual(len(icons), 1, "no icon in the box")
        self.assertEqual(self.box_icon(), "stop")

    def display(self):
        return strip_panels(self.reading())[0]["text"]

    def wait_display(self, expected, timeout=5):
        """Waits until the display panel's text is expected (a string or a
        predicate); returns it."""
        test = expected if callable(expected) else (lambda text: text == expected)
        reading = self.desktop.wait_read(self.window_name,
                                         lambda r: test(strip_panels(r)[0]["text"]), timeout,
                                         f"the display to read {expected!r}")
        return strip_panels(reading)[0]["text"]

    def assert_display_stays(self, text, seconds=0.5):
        """The display reads text now and still after a while."""
        self.assertEqual(self.display(), text)
        time.sleep(seconds)
        self.assertEqual(self.display(), text)

    def tap(self, modifiers=()):
        """Presses Space once; returns the time the press was sent."""
        self.desktop.key("space", modifiers)
        return time.monotonic()

    def reset_centre(self):
        reading = self.reading()
        left, top, right, bottom = in_client(reading, strip_panels(reading)[2]["rect"])
        return (left + right) // 2, (top + bottom) // 2

    def click_reset(self, program, button=1, count=1):
        self.desktop.click(program.window, *self.reset_centre(), button, count)

    def reset_and_wait(self, program):
        self.click_reset(program)
        self.wait_display(START_TEXT)

    def start_measuring(self, program):
        """Reset, then the first tap; returns its time."""
        self.reset_and_wait(program)
        first = self.tap()
        self.wait_display(FIRST_TAP_TEXT)
        return first


def dpi_settings(dpi):
    """Registry settings for Wine's pixels per inch."""
    return ("Windows Registry Editor Version 5.00\n\n"
            "[HKEY_CURRENT_USER\\Control Panel\\Desktop]\n"
            f"\"LogPixels\"=dword:{dpi:08x}\n\n"
            "[HKEY_CURRENT_CONFIG\\Software\\Fonts]\n"
            f"\"LogPixels\"=dword:{dpi:08x}\n")


def main(screen=(1024, 768), settings=None):
    """Runs the test file's cases on one Wine desktop of that screen size,
    with the registry settings (text of a .reg file) imported.
    BPM_E2E_SCREEN=WxH and BPM_WINE_DPI=N override; BPM_WINE_LOCALE names
    the session's locale (LC_ALL of every Wine process)."""
    global _exe, _screen, _settings
    if os.environ.get("BPM_E2E_SCREEN"):
        screen = tuple(int(v) for v in os.environ["BPM_E2E_SCREEN"].split("x"))
    if os.environ.get("BPM_WINE_DPI"):
        settings = (settings or "") + dpi_settings(int(os.environ["BPM_WINE_DPI"]))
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
