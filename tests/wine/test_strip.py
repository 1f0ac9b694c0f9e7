"""The strip's pixels as Wine shows them at 96 pixels per inch with the
designed 12-pixel font: the sunken display, black with lime letters in the
text band, the raised Reset key in the system's button colours with its
letters in the window-text colour, and the button-face ring between."""

import os

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_case
from wine_case import START_TEXT

LIME, BLACK = (0, 255, 0), (0, 0, 0)
BAND = range(3, 15)   # top = (1 + 18 - 12) div 2, twelve rows


class Strip(wine_case.WineCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        face, shadow, highlight, text = (tuple(c) for c in cls.desktop.system()["colours"])
        cls.face, cls.shadow, cls.highlight, cls.text = face, shadow, highlight, text

    def image(self, program):
        def painted():
            image = self.desktop.image(program.window)
            lime = any(image.rgb(x, y) == LIME for y in BAND for x in range(1, 137))
            return image if (image.width, image.height) == (187, 19) and lime else None
        return waiting.wait_for(painted, 10, "the strip to be painted")

    def assert_bevel(self, image, left, top, right, bottom, lowered):
        """The one-pixel bevel of the panel (left, top)-(right, bottom)."""
        dark, light = (self.shadow, self.highlight) if lowered else (self.highlight, self.shadow)
        for x in range(left, right - 1):
            self.assertEqual(image.rgb(x, top), dark, f"top row at x={x}")
        for y in range(top, bottom - 1):
            self.assertEqual(image.rgb(left, y), dark, f"left column at y={y}")
        for x in range(left, right):
            self.assertEqual(image.rgb(x, bottom - 1), light, f"bottom row at x={x}")
        for y in range(top, bottom):
            self.assertEqual(image.rgb(right - 1, y), light, f"right column at y={y}")
        # The top-right and bottom-left corners go with the light side.
        self.assertEqual(image.rgb(right - 1, top), light)
        self.assertEqual(image.rgb(left, bottom - 1), light)

    def test_pixels(self):
        program = self.launch()
        self.assertEqual(self.display(), START_TEXT)
        image = self.image(program)
        image.save_png(os.path.join(wine_case.out_dir(), "strip.png"))

        self.assert_bevel(image, 0, 0, 138, 19, lowered=True)
        self.assert_bevel(image, 139, 1, 186, 18, lowered=False)
        # The right-hand panel's border ring is plain button face.
        ring = [(138, y) for y in range(19)] + [(186, y) for y in range(19)] + \
               [(x, 0) for x in range(138, 187)] + [(x, 18) for x in range(138, 187)]
        self.assertEqual({image.rgb(x, y) for x, y in ring}, {self.face})

        display = {(x, y): image.rgb(x, y) for y in range(1, 18) for x in range(1, 137)}
        self.assertLessEqual(set(display.values()) - {BLACK, LIME}, _antialiased(display),
                             "the display has colours beside black, lime and their blend")
        lime_rows = {y for (x, y), c in display.items() if c == LIME}
        self.assertTrue(lime_rows and lime_rows <= set(BAND), f"lime in rows {sorted(lime_rows)}")

        key = {(x, y): image.rgb(x, y) for y in range(2, 17) for x in range(140, 185)}
        dark_rows = {y for (x, y), c in key.items() if c == self.text}
        self.assertTrue(dark_rows and dark_rows <= set(BAND),
                        f"Reset's letters in rows {sorted(dark_rows)}")
        self.assertEqual(key[(140, 2)], self.face)

    def test_repaints_with_the_new_text(self):
        program = self.launch()
        before = self.image(program)
        self.tap()
        self.wait_display(wine_case.FIRST_TAP_TEXT)

        def changed():
            image = self.desktop.image(program.window)
            return image if image.data != before.data else None
        after = waiting.wait_for(changed, 5, "the display to be repainted")
        lime = [x for y in BAND for x in range(1, 137) if after.rgb(x, y) == LIME]
        # "Count Start!" is shorter than the start text, and centred.
        self.assertGreater(min(lime), min(x for y in BAND for x in range(1, 137)
                                          if before.rgb(x, y) == LIME))
        self.assertLess(abs((min(lime) + max(lime)) / 2 - 68.5), 4, "not centred")


def _antialiased(pixels):
    """Colours between black and lime: the edges of smoothed letters."""
    return {c for c in pixels.values() if c[0] == c[2] == 0 or max(c[0], c[2]) < 64}


if __name__ == "__main__":
    wine_case.main()
