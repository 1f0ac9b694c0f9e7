"""The strip's pixels against the geometry the layout rules give: the sunken
display with its corner rule, black inside, lime letters in their band; the
raised "Reset" key inside a one-pixel ring of button face."""

import os

import e2e_case
import waiting


def luminance(rgb):
    r, g, b = rgb
    return 0.299 * r + 0.587 * g + 0.114 * b


def bevel(rect, raised):
    """{(x, y): 'light' | 'dark'} for a one-pixel bevel: a sunken one has
    its left column and top row dark, its right column, bottom row and the
    top-right and bottom-left corners light; a raised one the reverse."""
    first, second = ("light", "dark") if raised else ("dark", "light")
    pixels = {}
    for x in range(rect.left, rect.right):
        pixels[(x, rect.top)] = first
    for y in range(rect.top, rect.bottom):
        pixels[(rect.left, y)] = first
    for x in range(rect.left, rect.right):
        pixels[(x, rect.bottom - 1)] = second
    for y in range(rect.top, rect.bottom):
        pixels[(rect.right - 1, y)] = second
    pixels[(rect.right - 1, rect.top)] = second
    pixels[(rect.left, rect.bottom - 1)] = second
    return pixels


class Strip(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.desktop.start(e2e_case.binary())
        lay = cls.layout
        inner = lay.display.inner()

        def painted():
            image = cls.desktop.image(cls.program.window)
            if (image.width, image.height) != lay.client:
                return image
            lime = any(image.rgb(x, y)[1] > 128 for y in range(inner.top, inner.bottom)
                       for x in range(inner.left, inner.right))
            return image if lime else None

        cls.image = waiting.wait_for(painted, 5, "the display's letters to be painted")
        cls.save_screenshots()

    @classmethod
    def save_screenshots(cls):
        out = e2e_case.out_dir()
        cls.image.save_png(os.path.join(out, f"strip-{cls.dpi}dpi.png"))
        x, y, width, height = cls.desktop.client_geometry(cls.program.window)
        left, right, top, bottom = cls.desktop.frame_extents(cls.program.window)
        framed = cls.desktop.image(cls.desktop.root, x - left, y - top,
                                   width + left + right, height + top + bottom)
        framed.save_png(os.path.join(out, f"window-{cls.dpi}dpi.png"))

    def setUp(self):
        self.assertEqual((self.image.width, self.image.height), self.layout.client,
                         "the client area has not the size the scaling rule gives")
        lay = self.layout
        self.dark = self.image.rgb(lay.display.left, lay.display.top)
        self.light = self.image.rgb(lay.display.right - 1, lay.display.bottom - 1)
        self.face = self.image.rgb(lay.container.left, lay.container.top)

    def assert_pixels(self, wanted, what):
        colours = {"light": self.light, "dark": self.dark, "face": self.face, "black": (0, 0, 0)}
        wrong = [(xy, kind, self.image.rgb(*xy)) for xy, kind in sorted(wanted.items())
                 if self.image.rgb(*xy) != colours[kind]]
        self.assertFalse(wrong, f"{what}: {len(wrong)} pixels off, first (x, y), wanted, seen: "
                                f"{wrong[:4]}")

    def ink(self, rect, background):
        return [(x, y) for y in range(rect.top, rect.bottom) for x in range(rect.left, rect.right)
                if self.image.rgb(x, y) != background]

    def test_bevel_colours_are_three_distinct_system_colours(self):
        self.assertEqual(len({self.dark, self.light, self.face}), 3,
                         f"dark {self.dark}, light {self.light}, face {self.face}")
        self.assertGreater(luminance(self.light), luminance(self.dark))

    def test_display_is_sunken_with_the_corner_rule(self):
        self.assert_pixels(bevel(self.layout.display, raised=False), "display bevel")

    def test_reset_key_is_raised_with_the_corner_rule(self):
        self.assert_pixels(bevel(self.layout.reset, raised=True), "Reset bevel")

    def test_ring_around_the_reset_key_is_button_face(self):
        c, r = self.layout.container, self.layout.reset
        ring = {(x, y): "face" for y in range(c.top, c.bottom) for x in range(c.left, c.right)
                if not (r.left <= x < r.right and r.top <= y < r.bottom)}
        self.assert_pixels(ring, "ring of the Reset container")

    def assert_caption(self, panel, background, font_px, what):
        inner = panel.inner()
        ink = self.ink(inner, background)
        self.assertGreater(len(ink), 15, f"{what}: no letters")
        xs, ys = [x for x, _ in ink], [y for _, y in ink]
        top, bottom = self.layout.text_band(panel, font_px)
        self.assertGreaterEqual(min(ys), top, f"{what}: letters above their band {top}..{bottom - 1}")
        self.assertLess(max(ys), bottom, f"{what}: letters below their band {top}..{bottom - 1}")
        ink_centre = (min(xs) + max(xs) + 1) / 2
        self.assertLessEqual(abs(ink_centre - (inner.left + inner.right) / 2), 2,
                             f"{what}: letters {min(xs)}..{max(xs)} not centred in "
                             f"{inner.left}..{inner.right - 1}")
        return ink

    def test_display_is_black_with_centred_lime_letters(self):
        ink = self.assert_caption(self.layout.display, (0, 0, 0), self.layout.display_font_px,
                                  "display")
        # Lime on black, smoothed: each pixel lime in the measure the letter
        # covers it, (0, g, 0); where a stroke covers one whole, about lime.
        not_lime = [(xy, self.image.rgb(*xy)) for xy in ink
                    if self.image.rgb(*xy)[0] or self.image.rgb(*xy)[2]]
        self.assertFalse(not_lime, f"display letters not lime on black: {not_lime[:4]}")
        brightest = max(self.image.rgb(*xy)[1] for xy in ink)
        self.assertGreaterEqual(brightest, 0xE0, f"the brightest letter pixel is (0, {brightest}, 0)")

    def test_reset_caption_is_centred_in_the_window_text_colour(self):
        ink = self.assert_caption(self.layout.reset, self.face, self.layout.window_font_px, "Reset")
        darkest = min((self.image.rgb(*xy) for xy in ink), key=luminance)
        self.assertLess(luminance(darkest), luminance(self.face) / 2,
                        f"the Reset caption's darkest pixel {darkest} is not window text")


if __name__ == "__main__":
    e2e_case.main()
