"""The first showing of the Windows program: the client area by the scaling
rule with the fonts this Wine has, centred on the screen by its outer size
before it is shown, the caption, a fixed frame without maximise, the panels
in place, the task-bar window that shows the title, and the floating-point
setting its thread runs with."""

import os

import wine_case
from wine_case import CAPTION, START_TEXT, in_client, strip_panels, title_for

PGOTHIC = "ＭＳ Ｐゴシック"
SHIFTJIS_CHARSET = 128
# The x87 control word's defined bits: exception masks, precision, rounding,
# infinity control (bits 6, 7 and 13-15 are reserved).
X87_DEFINED = 0x1F3F


def mul_div(number, numerator, denominator):
    """Windows' MulDiv: the product over the divisor, rounded half away from zero."""
    value = abs(number * numerator)
    rounded = (2 * value + abs(denominator)) // (2 * abs(denominator))
    return rounded if (number * numerator) * denominator >= 0 else -rounded


class FirstShowing(wine_case.WineCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        d = cls.desktop
        cls.system = d.system()
        height = mul_div(-12, cls.system["dpi"], 96)
        cls.font = d.font(PGOTHIC, height, SHIFTJIS_CHARSET)
        # The measured height of "0" decides the scaling.
        cls.text_height = cls.font["zero"][1]

    def scaled(self, value):
        return value if self.text_height == 12 else mul_div(value, self.text_height, 12)

    def test_window_as_first_shown(self):
        program = self.launch()
        reading = program.reading
        window = reading["window"]
        left, top, right, bottom = window["client"]
        client = (right - left, bottom - top)
        self.assertEqual(client, (self.scaled(187), self.scaled(19)),
                         f"client area at {self.system['dpi']} DPI with {self.font}")

        width, height = self.system["screen"]
        left, top, right, bottom = window["rect"]
        self.assertEqual((left, top), (max(0, (width - (right - left)) // 2),
                                       max(0, (height - (bottom - top)) // 2)),
                         "not centred on the screen by its outer size")
        # Placed before it was mapped: X first saw it where it stays.
        self.assertEqual(program.first_geometry, self.desktop.client_geometry(program.window))

        self.assertEqual(window["text"], CAPTION)
        self.assertEqual(self.desktop.prop(program.window, "_NET_WM_NAME"), CAPTION)
        self.assertTrue(window["system_menu"])
        self.assertTrue(window["minimize_box"])
        self.assertFalse(window["maximize_box"])
        self.assertFalse(window["sizing_frame"])
        allowed = self.desktop.atom_names(self.desktop.prop(program.window,
                                                            "_NET_WM_ALLOWED_ACTIONS"))
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                       "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, allowed, "the window manager offers it")
        self.assertIn("_NET_WM_ACTION_MINIMIZE", allowed)

    def test_panels(self):
        reading = self.launch().reading
        display, right, reset = strip_panels(reading)
        self.assertEqual(display["text"], START_TEXT)
        self.assertEqual(right["text"], "")
        self.assertEqual(reset["text"], "Reset")
        width, height = self.scaled(187), self.scaled(19)
        right_width = self.scaled(187) - self.scaled(138)
        self.assertEqual(in_client(reading, display["rect"]), (0, 0, width - right_width, height))
        self.assertEqual(in_client(reading, right["rect"]), (width - right_width, 0, width, height))
        # Inside the right-hand panel's one-pixel border.
        self.assertEqual(in_client(reading, reset["rect"]),
                         (width - right_width + 1, 1, width - 1, height - 1))
        if self.text_height == 12:
            self.assertEqual(in_client(reading, display["rect"]), (0, 0, 138, 19))
            self.assertEqual(in_client(reading, reset["rect"]), (139, 1, 186, 18))

    def test_task_bar_window_shows_the_title(self):
        program = self.launch()
        owner = program.reading["window"]["owner"]
        self.assertIsNotNone(owner, "the window has no owner to hold the task-bar button")
        self.assertEqual(owner["text"], title_for(wine_case.exe()))
        # In X the strip is the owner's transient, so a task bar lists the
        # owner, under the title.
        transient_for = self.desktop.prop(program.window, "WM_TRANSIENT_FOR")
        self.assertTrue(transient_for, "the strip is not transient for the owner")
        owner_window = self.desktop.x.create_resource_object("window", transient_for[0])
        self.assertEqual(self.desktop.prop(owner_window, "_NET_WM_NAME"),
                         title_for(wine_case.exe()))
        self.assertEqual(self.desktop.prop(owner_window, "_NET_WM_PID"), [program.pid])
        self.desktop.image(program.window).save_png(
            os.path.join(wine_case.out_dir(), f"first_showing_{self.system['dpi']}dpi.png"))

    def test_x87_extended_precision(self):
        # Read as a debugger reads it: 64-bit significand, round to nearest,
        # zero-divide, overflow and invalid operation raising, the others
        # masked. The display can't show the precision itself: tempos of
        # whole-millisecond taps lie at least 1e-8 from a rounding tie, far
        # beyond the 1e-16 by which 53 and 64 bits differ.
        self.launch()
        fpu = self.desktop.read("fpu", self.window_name)
        self.assertTrue(fpu, "the reader could not read the thread's context")
        word = fpu[0]["control_word"]
        self.assertEqual(word & X87_DEFINED, 0x1332, f"control word 0x{word:04x}")


if __name__ == "__main__":
    wine_case.main()
