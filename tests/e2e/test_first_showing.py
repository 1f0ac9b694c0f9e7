"""The window as it first appears: size, caption, identity, icon, place,
fixed frame, and what the display reads."""

import os
import re
import subprocess
import time

import e2e_case
import waiting
from e2e_case import CAPTION

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

P_MIN_SIZE, P_MAX_SIZE = 16, 32   # WM_NORMAL_HINTS flags


def xpm_pixels(path):
    """The picture of an XPM file as 0xAARRGGBB numbers, row by row."""
    with open(path) as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S))
    width, height, ncolours, cpp = map(int, strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, rest = line[:cpp], line[cpp:].split()
        value = rest[rest.index("c") + 1]
        colours[key] = 0 if value.lower() == "none" else 0xFF000000 | int(value.lstrip("#"), 16)
    rows = strings[1 + ncolours:1 + ncolours + height]
    return width, height, [colours[row[i:i + cpp]] for row in rows for i in range(0, width * cpp, cpp)]


def net_wm_icons(values):
    """The (width, height, pixels) images packed into _NET_WM_ICON."""
    icons, i = [], 0
    while i + 2 <= len(values):
        w, h = values[i], values[i + 1]
        icons.append((w, h, [v & 0xFFFFFFFF for v in values[i + 2:i + 2 + w * h]]))
        i += 2 + w * h
    return icons


class FirstShowing(e2e_case.DesktopCase):
    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.program = cls.desktop.start(e2e_case.binary())
        cls.window = cls.program.window

    def prop(self, name):
        return self.desktop.prop(self.window, name)

    def test_caption_is_exactly_the_window_caption(self):
        for name in ("WM_NAME", "_NET_WM_NAME"):
            with self.subTest(property=name):
                self.assertEqual(self.prop(name), CAPTION)
        # The window manager shows a different text only when it alters ours.
        visible = self.prop("_NET_WM_VISIBLE_NAME")
        self.assertIn(visible, (None, CAPTION))

    def test_identity_carries_the_title(self):
        self.assertEqual(self.window.get_wm_class(), (e2e_case.title(), e2e_case.title()))
        for name in ("WM_ICON_NAME", "_NET_WM_ICON_NAME"):
            with self.subTest(property=name):
                self.assertEqual(self.prop(name), e2e_case.title())

    def test_standard_tools_read_the_same(self):
        # xprop and xwininfo, as a user would check the window.
        env = self.desktop.env()
        wid = str(self.window.id)
        out = subprocess.run(["xprop", "-id", wid, "WM_CLASS", "WM_NAME", "_NET_WM_NAME",
                              "WM_ICON_NAME", "_NET_WM_ICON_NAME"], env=env, check=True,
                             capture_output=True, text=True).stdout
        values = dict(re.match(r"^(\w+)\(\w+\) = (.*)$", line).groups()
                      for line in out.splitlines())
        title = e2e_case.title()
        self.assertEqual(values, {"WM_CLASS": f'"{title}", "{title}"',
                                  "WM_NAME": f'"{CAPTION}"', "_NET_WM_NAME": f'"{CAPTION}"',
                                  "WM_ICON_NAME": f'"{title}"', "_NET_WM_ICON_NAME": f'"{title}"'})
        info = subprocess.run(["xwininfo", "-id", wid], env=env, check=True,
                              capture_output=True, text=True).stdout
        width = int(re.search(r"^\s*Width: (\d+)$", info, re.M).group(1))
        height = int(re.search(r"^\s*Height: (\d+)$", info, re.M).group(1))
        self.assertEqual((width, height), self.layout.client)

    def test_icon_is_the_program_picture(self):
        width, height, picture = xpm_pixels(os.path.join(REPO, "app", "bpmcounter.xpm"))
        self.assertEqual((width, height), (32, 32))
        icons = net_wm_icons(self.prop("_NET_WM_ICON") or [])
        self.assertTrue(icons, "the window has no _NET_WM_ICON")
        same_size = [pixels for w, h, pixels in icons if (w, h) == (32, 32)]
        self.assertTrue(same_size, f"no 32 x 32 icon among {[(w, h) for w, h, _ in icons]}")
        wrong = [(i % 32, i // 32) for i, (a, b) in enumerate(zip(same_size[0], picture)) if a != b]
        self.assertFalse(wrong, f"{len(wrong)} icon pixels differ from the picture, first at {wrong[:5]}")

    def test_client_size_follows_the_scaling_rule(self):
        _, _, width, height = self.desktop.client_geometry(self.window)
        self.assertEqual((width, height), self.layout.client)

    def test_centred_on_the_screen_by_its_outer_size(self):
        x, y, width, height = self.desktop.client_geometry(self.window)
        left, right, top, bottom = self.desktop.frame_extents(self.window)
        outer_w, outer_h = width + left + right, height + top + bottom
        screen_w, screen_h = self.screen
        self.assertEqual((x - left, y - top),
                         (max(0, (screen_w - outer_w) // 2), max(0, (screen_h - outer_h) // 2)),
                         f"outer size {outer_w} x {outer_h} on {screen_w} x {screen_h}")
        self.assertEqual(self.program.first_geometry, (x, y, width, height),
                         "the window moved or changed size after it was first shown")

    def test_size_is_fixed_and_cannot_be_maximised(self):
        hints = self.prop("WM_NORMAL_HINTS")
        flags, min_size, max_size = hints[0], tuple(hints[5:7]), tuple(hints[7:9])
        self.assertTrue(flags & P_MIN_SIZE and flags & P_MAX_SIZE, f"hint flags 0x{flags:x}")
        self.assertEqual(min_size, self.layout.client)
        self.assertEqual(max_size, self.layout.client)
        actions = self.desktop.atom_names(self.prop("_NET_WM_ALLOWED_ACTIONS"))
        for action in ("_NET_WM_ACTION_MAXIMIZE_HORZ", "_NET_WM_ACTION_MAXIMIZE_VERT",
                       "_NET_WM_ACTION_RESIZE"):
            self.assertNotIn(action, actions)
        for action in ("_NET_WM_ACTION_MINIMIZE", "_NET_WM_ACTION_CLOSE"):
            self.assertIn(action, actions)

    def test_display_reads_the_start_text(self):
        self.check_what_screen_readers_see(self.program)

    def test_display_shows_lime_letters_on_black(self):
        image = self.strip_image(self.program)
        inner = self.layout.display.inner()
        pixels = [image.rgb(x, y) for y in range(inner.top, inner.bottom)
                  for x in range(inner.left, inner.right)]
        lime = [p for p in pixels if p[1] > 128 and p[0] < 64 and p[2] < 64]
        black = [p for p in pixels if p == (0, 0, 0)]
        self.assertGreater(len(lime), 30, "hardly any lime letters in the display")
        self.assertGreater(len(black), len(pixels) // 2, "the display is not black")
        reset = self.layout.reset.inner()
        face = image.rgb(self.layout.container.left, self.layout.container.top)
        letters = [(x, y) for y in range(reset.top, reset.bottom)
                   for x in range(reset.left, reset.right) if image.rgb(x, y) != face]
        self.assertGreater(len(letters), 15, "no caption on the Reset key")


class FixedFrame(e2e_case.DesktopCase):
    """What the user and the window manager try; the size stays."""

    def test_maximise_and_resize_requests_change_nothing(self):
        program = self.launch()
        window = program.window
        before = self.desktop.client_geometry(window)
        attempts = {
            "maximise": lambda: self.desktop.send_client_message(
                window, "_NET_WM_STATE",
                [1, self.desktop.atom("_NET_WM_STATE_MAXIMIZED_VERT"),
                 self.desktop.atom("_NET_WM_STATE_MAXIMIZED_HORZ"), 2]),
            "resize by the window manager": lambda: self.desktop.send_client_message(
                window, "_NET_MOVERESIZE_WINDOW",
                [(1 << 10) | (1 << 11) | (2 << 12), 0, 0, 400, 100]),
            "resize request": lambda: (window.configure(width=400, height=100),
                                       self.desktop.x.sync()),
        }
        for name, attempt in attempts.items():
            with self.subTest(attempt=name):
                attempt()
                # Nothing to wait for when nothing happens: give the window
                # manager a moment to act before looking.
                time.sleep(0.3 * waiting.SLOW)
                self.assertEqual(self.desktop.client_geometry(window), before)
                state = self.desktop.atom_names(self.desktop.prop(window, "_NET_WM_STATE"))
                self.assertFalse([s for s in state if "MAXIMIZED" in s], state)


if __name__ == "__main__":
    e2e_case.main()
