"""The Wine harness itself, on the floor program: the prefix's settings, a
window shown and read back from inside the prefix, keys through XTest, a
crash that ends instead of waiting, and a session that leaves nothing
running behind it."""

import os
import time

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import processes
import wine_case
import wine_desktop

FLOOR = "class:WinFloor"
PGOTHIC = "ＭＳ Ｐゴシック"


class Prefix(wine_case.WineCase):
    def test_fonts_substitutes_and_dialog_font(self):
        # (face, charset): the window's font and the message box's font.
        for face, charset in ((PGOTHIC, 128), ("MS UI Gothic", 1)):
            with self.subTest(face=face):
                font = self.desktop.font(face, -12, charset)
                self.assertEqual(font["tm_height"], 12, font)
                self.assertEqual(font["zero"], [6, 12], font)
                self.assertTrue(font["kanji"], f"{face} has no kanji: {font}")

    def test_wine_fonts_are_in_the_prefix(self):
        fonts = os.listdir(os.path.join(self.desktop.prefix, "drive_c", "windows", "Fonts"))
        for name in ("tahoma.ttf", "marlett.ttf"):
            self.assertIn(name, fonts)

    def test_a_crash_ends_the_program(self):
        start = time.monotonic()
        result = self.desktop.wine([self.desktop.reader, "crash"], timeout=30)
        self.assertNotEqual(result.returncode, 0)
        self.assertLess(time.monotonic() - start, 15, "the crash waited for something")

    def test_nothing_written_outside_the_session(self):
        self.assertTrue(self.desktop.prefix.startswith(os.environ["BPM_WINE_CACHE"]))
        env = self.desktop.env()
        self.assertEqual(env["HOME"], self.desktop.home)
        self.assertIn("winemenubuilder.exe=", env["WINEDLLOVERRIDES"])


class Floor(wine_case.WineCase):
    window_name = FLOOR

    def test_shown_centred_and_read_back(self):
        program = self.launch()
        reading = self.desktop.read_window(FLOOR)
        self.assertIsNotNone(reading, "the reader does not find the floor's window")
        window = reading["window"]
        self.assertEqual(window["text"], "Win32 floor")
        self.assertFalse(window["maximize_box"])
        self.assertFalse(window["sizing_frame"])
        left, top, right, bottom = window["client"]
        self.assertEqual((right - left, bottom - top), (187, 19))
        # The X window that Wine maps is the client area, where Windows says.
        self.assertEqual(self.desktop.client_geometry(program.window), (left, top, 187, 19))
        left, top, right, bottom = window["rect"]
        self.assertEqual(left, (1024 - (right - left)) // 2)
        self.assertEqual(top, (768 - (bottom - top)) // 2)
        image = self.desktop.image(program.window)
        self.assertTrue(any(image.rgb(x, y) == (0, 255, 0) for y in range(19) for x in range(187)),
                        "no lime letters in the floor's window")

    def test_keys_reach_the_window(self):
        self.launch()
        for _ in range(3):
            self.desktop.key("space")
        self.desktop.key("a")
        self.desktop.wait_read(FLOOR, lambda r: r["window"]["text"] == "Win32 floor 3",
                               what="three Space taps in the caption")

    def test_close_ends_with_status_0(self):
        program = self.launch()
        self.desktop.close_window(program.window)
        self.assertEqual(program.returncode(timeout=10), 0)


def _in_prefix(pid, prefix):
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            return f"WINEPREFIX={prefix}".encode() in f.read().split(b"\0")
    except OSError:
        return False


class Session(wine_case.WineCase):
    def test_closing_stops_every_process_it_started(self):
        session = wine_desktop.WineDesktop(os.environ["BPM_WINE_CACHE"],
                                           os.environ["BPM_WINE_READER"])
        try:
            session.start_exe(wine_case.exe(), wait=FLOOR)
            server, prefix = session.server.pid, session.prefix
            running = [pid for pid in processes.descendants(os.getpid()) if _in_prefix(pid, prefix)]
            self.assertIn(server, running)
            self.assertGreater(len(running), 2, "the program and Wine's services")
        finally:
            session.close()
        left = [pid for pid in running if os.path.exists(f"/proc/{pid}")]
        self.assertEqual(left, [], "processes of the closed session still run")
        self.assertFalse(os.path.exists(prefix), "its prefix was left behind")


if __name__ == "__main__":
    wine_case.main()
