"""Every way a person closes the Windows program ends it at once, with exit
code 0 and nothing asked: the close button, Alt+F4, the system menu's Close
and the task-bar button's Close."""

import wine_case


class Exit(wine_case.WineCase):
    def assert_ends_with_0(self, program, how):
        code = program.returncode(timeout=10)
        self.assertEqual(code, 0, f"{how}: exit code {code}")
        boxes, _ = self.desktop.read_boxes(self.window_name)
        self.assertEqual(boxes, [], f"{how}: something was asked")

    def test_close_button(self):
        program = self.launch()
        self.desktop.close_window(program.window)
        self.assert_ends_with_0(program, "close button")

    def test_alt_f4(self):
        program = self.launch()
        self.desktop.key("F4", ("Alt_L",))
        self.assert_ends_with_0(program, "Alt+F4")

    def test_system_menu_close(self):
        program = self.launch()
        self.desktop.key("space", ("Alt_L",))
        self.desktop.wait_read("class:#32768", lambda r: r["window"]["visible"],
                               what="the system menu")
        self.desktop.key("c")
        self.assert_ends_with_0(program, "the system menu's Close")

    def test_task_bar_close(self):
        program = self.launch()
        self.desktop.read("taskbar", self.window_name, "close")
        self.assert_ends_with_0(program, "the task-bar button's Close")


if __name__ == "__main__":
    wine_case.main()
