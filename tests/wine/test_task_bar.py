"""The task bar as a person meets it: the Windows program under Wine on
openbox with tint2 as the task bar, left and found again by openbox's
Alt+Tab with Notepad beside it, and minimised by the title bar's button or by
a click on its task-bar button, then restored by one click on that button.
Each time the strip must come back active (for X and for Windows) with the
next Space counting. Every click and key goes through XTest; nothing is
posted to the program.

Restoring relies on two steps the program takes only under Wine: the
task-bar window mapped again after the strip, so the window manager offers
it the keyboard once the strip can take it, and the strip minimised through
the window manager before it is hidden, so openbox doesn't go on naming it
the active window."""

import os
import time

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_case
from wine_case import FIRST_TAP_TEXT, is_tempo

NOTEPAD = "Untitled - Notepad"

# The task bar: one row of buttons of a fixed width from the left edge of a
# panel across the bottom of the screen, in the order the windows appeared,
# each painted in the colour of its window's state.
PANEL_HEIGHT = 30
BUTTON_WIDTH = 160
BUTTON_COLOURS = {(0x40, 0x40, 0x40): "normal", (0x20, 0x60, 0xC0): "active",
                  (0xC0, 0x60, 0x20): "iconified"}
TINT2_CONFIG = f"""\
# 1: the panel; 2, 3, 4: a task's button, normal, active, iconified
rounded = 0
border_width = 0
background_color = #000000 100
border_color = #000000 0
rounded = 0
border_width = 0
background_color = #404040 100
border_color = #000000 0
rounded = 0
border_width = 0
background_color = #2060c0 100
border_color = #000000 0
rounded = 0
border_width = 0
background_color = #c06020 100
border_color = #000000 0
panel_items = T
panel_position = bottom left horizontal
panel_size = 100% {PANEL_HEIGHT}
panel_margin = 0 0
panel_padding = 0 0 0
panel_background_id = 1
panel_layer = top
panel_dock = 0
wm_menu = 0
strut_policy = follow_size
taskbar_mode = single_desktop
taskbar_padding = 0 0 0
taskbar_background_id = 0
taskbar_active_background_id = 0
taskbar_sort_order = none
task_icon = 1
task_text = 1
task_centered = 0
task_maximum_size = {BUTTON_WIDTH} {PANEL_HEIGHT}
task_padding = 2 2 4
task_font_color = #ffffff 100
task_background_id = 2
task_normal_background_id = 2
task_active_background_id = 3
task_iconified_background_id = 4
mouse_left = toggle_iconify
mouse_middle = none
mouse_right = none
mouse_scroll_up = none
mouse_scroll_down = none
"""
# Openbox's title bar, left to right (titleLayout NLIMC): icon, label,
# iconify, maximise, close.
TITLE_BUTTONS = ("icon", "label", "iconify", "maximise", "close")


class TaskBar:
    """tint2 on the desktop, with buttons where its configuration puts them."""

    def __init__(self, session):
        self.desktop = session
        config = os.path.join(session.tmp, "tint2rc")
        with open(config, "w", encoding="utf-8") as f:
            f.write(TINT2_CONFIG)
        session.spawn(["tint2", "-c", config], name="tint2")
        waiting.wait_for(self._panel, 10, "tint2's panel")

    def _panel(self):
        return [w for w in self.desktop.client_list()
                if self.desktop.prop(w, "WM_NAME") == "tint2" and self.desktop.viewable(w)]

    def _rect(self, index):
        left, top = index * BUTTON_WIDTH, self.desktop.height - PANEL_HEIGHT
        return left, top, left + BUTTON_WIDTH, self.desktop.height

    def state(self, index):
        """What the button shows, by its colour beside the right edge, where
        no text reaches: "normal", "active", "iconified" or None."""
        _, top, right, _ = self._rect(index)
        pixel = self.desktop.image(self.desktop.root, right - 3, top + 1, 1, 1).rgb(0, 0)
        return BUTTON_COLOURS.get(pixel)

    def wait_state(self, index, state, what):
        last = []

        def shows():
            last[:] = [self.state(index)]
            return last[0] == state

        try:
            waiting.wait_for(shows, 10, what, interval=0.05)
        except TimeoutError as e:
            raise AssertionError(f"{e}; task-bar button {index} shows {last[0]!r}") from None

    def click(self, index):
        left, top, right, bottom = self._rect(index)
        self.desktop.click_on_screen((left + right) // 2, (top + bottom) // 2)


class TaskBarCase(wine_case.WineCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.task_bar = TaskBar(cls.desktop)

    def start_notepad(self):
        """Wine's Notepad in the same prefix, shown and active; its X window."""
        path = os.path.join(self.desktop.prefix, "drive_c", "windows", "system32", "notepad.exe")
        notepad = self.desktop.start_exe(path, name="notepad")
        self.addCleanup(self.desktop.stop, notepad)

        def shown():
            for window in self.desktop.windows_of(notepad):
                if self.desktop.prop(window, "WM_NAME") == NOTEPAD:
                    return window
            return None

        window = waiting.wait_for(shown, 30, "Notepad's window", interval=0.05)
        self.desktop.wait_active(window)
        return window

    def title_button(self, window, name):
        """The X window of one of the title bar's buttons that openbox draws
        around window."""
        frame = window
        while frame.query_tree().parent.id != self.desktop.root.id:
            frame = frame.query_tree().parent
        for part in frame.query_tree().children:
            buttons = [c for c in part.query_tree().children if self.desktop.viewable(c)]
            if len(buttons) == len(TITLE_BUTTONS):
                buttons.sort(key=lambda c: c.get_geometry().x)
                return buttons[TITLE_BUTTONS.index(name)]
        raise AssertionError("no title bar with the configured buttons around the window")

    def click_title_button(self, program, name):
        button = self.title_button(program.window, name)
        geometry = button.get_geometry()
        self.desktop.click(button, geometry.width // 2, geometry.height // 2)

    def wait_minimised(self, program, button):
        """The strip hidden, the application minimised to its button."""
        waiting.wait_for(lambda: not self.desktop.viewable(program.window), 10,
                         "the strip to be hidden")
        self.desktop.wait_read(self.window_name, lambda r: not r["window"]["visible"]
                               and r["window"]["owner"]["iconic"],
                               what="the application to be minimised")
        self.task_bar.wait_state(button, "iconified", "the task bar to show it minimised")

    def assert_active_and_counting(self, program, place, text):
        """The strip is the active window for X and the foreground window
        with the focus for Windows, where it was, still showing text; the
        next Space counts."""
        last = []

        def active():
            last[:] = [self.desktop.active_window()]
            return last[0] == program.window.id

        try:
            waiting.wait_for(active, 10, "the strip to be the active window", interval=0.05)
        except TimeoutError as e:
            raise AssertionError(f"{e}; _NET_ACTIVE_WINDOW is 0x{last[0]:x}") from None
        reading = self.desktop.wait_read(
            self.window_name, lambda r: r["window"]["visible"] and r["window"]["foreground"]
            and r["window"]["focus"] == r["window"]["hwnd"],
            what="the strip to be the foreground window with the focus")
        self.assertEqual(reading["window"]["rect"], place, "not restored in its old place")
        self.assertEqual(wine_case.strip_panels(reading)[0]["text"], text)
        self.tap()
        self.wait_display(lambda shown: is_tempo(shown) and shown != text)

    def alt_tab(self, tabs):
        """Holds Alt and presses Tab tabs times: the switcher's entry that
        far down the most recently used windows. Openbox takes the keyboard
        only once the first Tab has opened its switcher; a Tab sent before
        that goes to the focused window, so each waits a little."""
        self.desktop.key_down("Alt_L")
        for _ in range(tabs):
            self.desktop.key("Tab")
            time.sleep(0.15 * waiting.SLOW)
        self.desktop.key_up("Alt_L")

    def alt_tab_to(self, window):
        """Alt+Tab until window is active, to the switcher's first entry and
        then its second, as a person does who lands on the wrong one.
        Openbox lists the program's task-bar window as an entry of its own
        ("bpmcounter"), which hands the focus straight back to the strip;
        where openbox ranks it right after the strip (it did after some
        starts, not after others), Notepad is the entry after it. When the
        keyboard map changes (Wine changes it), openbox reloads its key
        bindings and may miss the release of Alt, its switcher staying open
        with the keyboard grabbed; Escape closes it, as a person would,
        before the next try (docs/quirks.md: openbox-alt-release-missed)."""
        for tabs in (1, 2, 1, 2):
            self.alt_tab(tabs)
            try:
                waiting.wait_for(lambda: self.desktop.active_window() == window.id, 3,
                                 "Alt+Tab to reach the window", interval=0.05)
                return
            except TimeoutError:
                self.desktop.key("Escape")
        strip = self.reading()["window"]
        raise AssertionError(f"four Alt+Tabs did not reach window 0x{window.id:x}; "
                             f"0x{self.desktop.active_window():x} is active; the strip's "
                             f"thread has focus {strip.get('focus')}, capture "
                             f"{strip.get('capture')}, active {strip.get('active')}")


class MinimiseAndRestore(TaskBarCase):
    def minimise_and_restore(self, minimise_by, beside_notepad):
        """Minimised by the title bar's button or by a click on its task-bar
        button, with or without Notepad open beside it (started first, so
        the strip's button is the second), then one click on the button."""
        if beside_notepad:
            self.start_notepad()
        button = 1 if beside_notepad else 0
        program = self.launch()
        self.task_bar.wait_state(button, "active", "the task bar to show it active")
        self.start_measuring(program)
        place = self.reading()["window"]["rect"]
        if minimise_by == "title bar":
            self.click_title_button(program, "iconify")
        else:
            self.task_bar.click(button)
        self.wait_minimised(program, button)
        self.tap()  # nothing has the keys, or Notepad has them
        self.task_bar.click(button)
        self.assert_active_and_counting(program, place, FIRST_TAP_TEXT)
        self.task_bar.wait_state(button, "active", "the task bar to show it active")

    def test_title_bar_alone(self):
        self.minimise_and_restore("title bar", beside_notepad=False)

    def test_task_bar_alone(self):
        self.minimise_and_restore("task bar", beside_notepad=False)

    def test_title_bar_beside_notepad(self):
        self.minimise_and_restore("title bar", beside_notepad=True)

    def test_task_bar_beside_notepad(self):
        self.minimise_and_restore("task bar", beside_notepad=True)


class AltTab(TaskBarCase):
    def test_away_to_notepad_and_back_leaves_the_strip_counting(self):
        notepad = self.start_notepad()
        program = self.launch()
        self.start_measuring(program)
        place = self.reading()["window"]["rect"]
        self.alt_tab_to(notepad)
        self.task_bar.wait_state(0, "active", "the task bar to show Notepad active")
        self.task_bar.wait_state(1, "normal", "the task bar to show the strip inactive")
        self.tap()  # Notepad's
        self.assert_display_stays(FIRST_TAP_TEXT, 0.3)
        self.alt_tab_to(program.window)
        self.assert_active_and_counting(program, place, FIRST_TAP_TEXT)

if __name__ == "__main__":
    wine_case.main()
