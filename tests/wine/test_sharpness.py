"""The Windows program at 96, 120, 144, 168 and 192 pixels per inch
(LogPixels in Wine's registry, a desktop each), judged from the screen's
pixels as tests/e2e/sharpness.py judges the Linux strip: the client area at
the size the scaling rule gives with this Wine's font, and the display's
1-px bevel lines drawn 1:1, with no blended pixel and no line thicker than
a pixel (what a picture enlarged or shrunk by DPI virtualisation shows).
The letters are GDI's, which no reference here draws, so they are not
compared. Each row prints its measure; its 1:1 crop goes to the output
folder (sharpness-wine-DPI.png).
"""

import os
import sys
import unittest

import wine_case  # first: it puts tests/e2e on the module path
import sharpness
import wine_desktop
from expected import DESIGNED_FACE, mul_div
from image import Image

DPIS = (96, 120, 144, 168, 192)
SHIFTJIS_CHARSET = 128


class Sharpness(unittest.TestCase):
    def test_each_dpi(self):
        rows, reference = [], None
        for dpi in DPIS:
            with self.subTest(dpi=dpi):
                d = wine_desktop.WineDesktop(
                    os.environ["BPM_WINE_CACHE"], os.environ["BPM_WINE_READER"],
                    settings=wine_case.dpi_settings(dpi) if dpi != 96 else None)
                try:
                    self.assertEqual(d.system()["dpi"], dpi, "Wine's pixels per inch")
                    zero = d.font(DESIGNED_FACE, mul_div(-12, dpi, 96), SHIFTJIS_CHARSET)["zero"][1]
                    size = tuple(v if zero == 12 else mul_div(v, zero, 12) for v in (187, 19))
                    program = d.start_exe(wine_case.exe(), wait=wine_case.WineCase.window_name)
                    x, y, w, h = d.client_geometry(program.window)
                    client = d.image(program.window)
                    # The bevels' colours and the display's share of the
                    # width are those of the drawing at 96 DPI.
                    reference = reference or Image(client.width, client.height, client.data)
                    measure, crop = sharpness.measure(d.image(d.root), (x, y, w, h), reference)
                    crop.save_png(os.path.join(wine_case.out_dir(), f"sharpness-wine-{dpi}.png"))
                    row = f"wine at {dpi} dpi: {measure}"
                    print(row, flush=True)
                    rows.append(row)
                    self.assertEqual(measure.size, size, "not the size of the scaling rule")
                    self.assertEqual((measure.blended_per_edge, measure.uneven), (0, 0),
                                     f"not drawn 1:1: {measure}")
                    d.stop(program)
                finally:
                    d.close()
        print("\n".join(rows), file=sys.stderr)


if __name__ == "__main__":
    wine_case.main()
