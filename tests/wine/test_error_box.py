"""Two taps in one tick of GetTickCount, as a person meets them on the
Windows program: one message box owned by the application, the title as
caption, the division-by-zero text with its full stop, an OK button and
the stop icon; the strip is disabled while it is open, active again after
OK, and the taps work on. The program has no test hook for this: the two
presses go to Wine in one X flush, and again until they land in one tick."""

import os

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import one_tick
import waiting
import wine_case
from program_texts import FIRST_TAP_TEXT, ZERO_DIVIDE_TEXT, is_tempo
from wine_case import title_for


class ErrorBox(wine_case.WineCase):
    def double_tap_in_one_tick(self, program, holding_reset=False):
        """Two presses in one tick (one_tick.double_tap); returns the box as
        the reader reads it."""
        _, boxes = one_tick.double_tap(
            self, program, self.reset_centre(),
            boxes=lambda: self.desktop.read_boxes(self.window_name)[0],
            display=self.display, holding_reset=holding_reset)
        self.assertEqual(len(boxes), 1, f"more than one box: {boxes!r}")
        return boxes[0]

    def close_box(self, box):
        ok = [c for c in box["children"] if c["class"].lower() == "button"][0]
        left, top, right, bottom = ok["rect"]
        self.desktop.click_on_screen((left + right) // 2, (top + bottom) // 2)
        waiting.wait_for(lambda: not self.desktop.read_boxes(self.window_name)[0],
                                   5, "the box to close on OK")

    def test_box_then_taps_work_on(self):
        program = self.launch()
        reading = self.reading()
        box = self.double_tap_in_one_tick(program)
        self.assert_stop_box(box, title_for(wine_case.exe()), ZERO_DIVIDE_TEXT)
        self.assertEqual(box["owner"], reading["window"]["owner"]["hwnd"],
                         "the box is not owned by the application")
        self.assertFalse(box["main_enabled"], "the strip is not disabled while the box is open")
        self.save_box_picture(program, box)
        # The failed tap wrote nothing.
        self.assertEqual(self.display(), FIRST_TAP_TEXT)

        self.close_box(box)
        reading = self.desktop.wait_read(
            self.window_name, lambda r: r["window"]["enabled"] and r["window"]["foreground"],
            what="the strip to be enabled and active again")
        self.assertEqual(reading["window"]["focus"], reading["window"]["hwnd"])
        # The key goes where X has the focus, which may follow Wine's a little later.
        self.desktop.wait_active(program.window)
        self.tap()
        self.wait_display(is_tempo)

    def test_box_cancels_the_mouse_capture(self):
        program = self.launch()
        self.double_tap_in_one_tick(program, holding_reset=True)
        self.assertEqual(self.reading()["window"]["capture"], 0, "the Reset key keeps the capture")
        # Released after the box came: the press was cancelled, no click.
        self.desktop.button(1, False)
        self.desktop.key("Return")
        waiting.wait_for(lambda: not self.desktop.read_boxes(self.window_name)[0],
                                   5, "the box to close on Enter")
        self.assert_display_stays(FIRST_TAP_TEXT)

    def save_box_picture(self, program, box):
        left, top, right, bottom = box["client"]
        for window in self.desktop.windows_of(program):
            if self.desktop.client_geometry(window) == (left, top, right - left, bottom - top):
                self.desktop.image(window).save_png(os.path.join(wine_case.out_dir(),
                                                                 "error_box.png"))


if __name__ == "__main__":
    wine_case.main()
