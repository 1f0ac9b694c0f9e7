"""The Windows program built with a fault in its form description, as a
person meets it: no main window, one message box with the title as caption,
the one line that says where (file:line: message near 'token'), an OK button
and the stop icon; OK ends the program with status 1.
BPM_WINE_EXPECTED is that line."""

import os

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_case
from wine_case import CAPTION, title_for


class BrokenDescription(wine_case.WineCase):
    def launch_to_box(self):
        """Starts the program; returns (program, the box) once the box is
        shown and active."""
        program = self.launch(wait=None)
        self.window_name = title_for(wine_case.exe())

        def box():
            if program.proc.poll() is not None:
                raise AssertionError(f"the program ended with status {program.proc.returncode} "
                                     "without a box")
            boxes, _ = self.desktop.read_boxes(self.window_name)
            return boxes if boxes and boxes[0]["visible"] else None

        boxes = waiting.wait_for(box, 30, "the message box")
        self.assertEqual(len(boxes), 1, f"more than one box: {boxes!r}")
        box = boxes[0]
        left, top, right, bottom = box["client"]
        shown = self.desktop.windows_of(program)
        self.assertEqual([self.desktop.client_geometry(w) for w in shown],
                         [(left, top, right - left, bottom - top)],
                         "the program shows more than its box")
        self.desktop.wait_active(shown[0])
        return program, box

    def assert_box(self, box):
        self.assert_stop_box(box, self.window_name, os.environ["BPM_WINE_EXPECTED"])
        self.assertIsNone(self.desktop.read_window(CAPTION), "the main window was made")

    def assert_ends_with_1(self, program, how):
        code = program.returncode(timeout=10)
        self.assertEqual(code, 1, f"{how}: exit code {code}")
        self.assertEqual(self.desktop.read_boxes(self.window_name)[0], [],
                         f"{how}: a box is left")

    def test_return_on_the_box(self):
        program, box = self.launch_to_box()
        self.assert_box(box)
        self.desktop.key("Return")
        self.assert_ends_with_1(program, "Return")

    def test_click_on_ok(self):
        program, box = self.launch_to_box()
        self.assert_box(box)
        ok = [c for c in box["children"] if c["class"].lower() == "button"][0]
        left, top, right, bottom = ok["rect"]
        self.desktop.click_on_screen((left + right) // 2, (top + bottom) // 2)
        self.assert_ends_with_1(program, "a click on OK")


if __name__ == "__main__":
    wine_case.main()
