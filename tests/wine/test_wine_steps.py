"""The Windows program under Wine on Linux, as a person starts it from the
unpacked .zip: in a prefix made by the steps of docs/windows.md, run as
written there, it is the 187 x 19 strip with the whole start text, and the
faces behind its font and the message box's draw the box's Japanese. In a
prefix made by `wineboot -i` alone it is the 203 x 21 strip with the text
cut at both ends, as that section says.

Run as: test_wine_steps.py PROGRAM.exe PACKAGE.zip"""

import os
import subprocess
import sys
import unittest
import zipfile

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_case
import wine_desktop
from wine_case import CAPTION, START_TEXT, in_client, strip_panels

HEADING = "## Under Wine on Linux"
PGOTHIC = "ＭＳ Ｐゴシック"
SHIFTJIS_CHARSET, DEFAULT_CHARSET = 128, 1
LIME = (0, 255, 0)
_zip = None


class StepsDesktop(wine_desktop.WineDesktop):
    """A Wine desktop whose prefix the steps make: the folder that their
    first line, `export WINEPREFIX=...`, names under the session's HOME,
    empty, with the session's server running for it."""

    def __init__(self, steps):
        self.steps = steps
        super().__init__(os.environ["BPM_WINE_CACHE"], os.environ["BPM_WINE_READER"])

    def set_up_prefix(self):
        first = self.steps[0]
        if not first.startswith("export WINEPREFIX="):
            raise AssertionError(f"the steps do not begin by naming the prefix: {first!r}")
        result = subprocess.run(["bash", "-c", first + '\nprintf %s "$WINEPREFIX"'],
                                env={**os.environ, "HOME": self.home}, capture_output=True,
                                timeout=10, check=True)
        self.prefix = result.stdout.decode()
        if not self.prefix.startswith(self.home + os.sep):
            raise AssertionError(f"the prefix {self.prefix!r} is not under HOME")
        os.makedirs(self.prefix)


class Steps(unittest.TestCase):
    def start_by_steps(self, steps):
        """Unpacks the .zip, runs the steps in its folder; returns the
        desktop and the program's reading once its window is up."""
        d = StepsDesktop(steps)
        self.addCleanup(d.close)
        with zipfile.ZipFile(_zip) as archive:
            archive.extractall(os.path.join(d.session, "unpacked"))
            folder = os.path.join(d.session, "unpacked", archive.namelist()[0])
        # The last step starts the program and waits for it: the shell runs
        # on as the program's parent, stopped with it by its pid.
        shell = d.spawn(["bash", "-e", "-c", "\n".join(steps)], env=d.env(), name="steps",
                         cwd=folder)
        reading = d.wait_read(CAPTION, lambda r: r["window"]["visible"], 180,
                              "the program started by the steps")
        self.assertIsNone(shell.poll(), "the steps ended before the program")
        return d, reading

    def display_image(self, d, reading):
        """The display panel's pixels, as X shows the program's window."""
        left, top, right, bottom = reading["window"]["client"]
        window = waiting.wait_for(
            lambda: [w for w in d.client_list() if d.prop(w, "_NET_WM_NAME") == CAPTION
                     and d.client_geometry(w) == (left, top, right - left, bottom - top)],
            10, "the program's X window")[0]
        x0, y0, x1, y1 = in_client(reading, strip_panels(reading)[0]["rect"])
        return waiting.wait_for(lambda: (lambda image: image if any(
            image.rgb(x, y) == LIME for x in range(image.width) for y in range(image.height))
            else None)(d.image(window, x0, y0, x1 - x0, y1 - y0)), 10, "lime text drawn")

    def lime_columns(self, image):
        return [x for x in range(image.width)
                if any(image.rgb(x, y) == LIME for y in range(image.height))]

    def test_documented_steps_and_wineboot_alone(self):
        steps = wine_case.docs_block(HEADING)
        for line in ("wineboot -i", "wine bpmcounter.exe"):
            self.assertIn(line, steps)
        # (name, steps, client area, height of "0" in the strip's face,
        #  whole start text, dialog face with kanji)
        rows = (("documented", steps, (187, 19), 12, True, True),
                ("wineboot alone", [steps[0], "wineboot -i", steps[-1]], (203, 21), 13, False,
                 False))
        for name, lines, client, zero, whole, kanji in rows:
            with self.subTest(name):
                try:
                    self.check_prefix(name, lines, client, zero, whole, kanji)
                finally:
                    self.doCleanups()

    def check_prefix(self, name, steps, client, zero, whole, kanji):
        d, reading = self.start_by_steps(steps)
        left, top, right, bottom = reading["window"]["client"]
        self.assertEqual((right - left, bottom - top), client)
        self.assertEqual(strip_panels(reading)[0]["text"], START_TEXT)
        image = self.display_image(d, reading)
        image.save_png(os.path.join(wine_case.out_dir(), f"wine_steps_{name.split()[0]}.png"))
        # Cut text reaches the first and last columns inside the bevel.
        columns = self.lime_columns(image)
        self.assertEqual(columns[0] > 1 and columns[-1] < image.width - 2, whole,
                         f"lime from column {columns[0]} to {columns[-1]} of {image.width}")
        pgothic = d.font(PGOTHIC, -12, SHIFTJIS_CHARSET)
        self.assertEqual(pgothic["zero"][1], zero, pgothic)
        # The message box's text is drawn in the dialog font's face.
        dialog = d.font("MS UI Gothic", -12, DEFAULT_CHARSET)
        self.assertEqual(dialog["kanji"], kanji, dialog)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(f"usage: {sys.argv[0]} PROGRAM.exe PACKAGE.zip [unittest arguments]")
    _zip = os.path.abspath(sys.argv[2])
    del sys.argv[2]
    wine_case.main()
