"""The display as a live region on the Windows program under Wine, as a
screen reader meets it: an out-of-context WinEvent hook in the reader hears
one EVENT_OBJECT_LIVEREGIONCHANGED for each new display text (after real
Space presses and Reset clicks) with that text as the window's text and as
its accessible name, and none when the text stays; the program asks the
accessibility property service to make the display, and nothing else, a
polite live region; without the service it works as before.

(Wine can't go without ole32 itself: its own imm32 calls into it, so the
program's start without COM is not tried here.)"""

import re
import time

import e2e_path  # noqa: F401  (puts tests/e2e on the module path)
import waiting
import wine_case
import wine_desktop
from wine_case import FIRST_TAP_TEXT, START_TEXT, is_tempo

EVENT_OBJECT_LIVEREGIONCHANGED = 0x8019
OBJID_CLIENT, CHILDID_SELF = -4, 0
LIVE_SETTING_PROPERTY = "{c12bcd8e-2a8e-4950-8ae7-3625111d58eb}"
POLITE = 1
# Wine 8 stores no annotation: its IAccPropServices::SetHwndProp is a stub
# that says, on Wine's "fixme" channel, what it was asked
# (docs/quirks.md: wine-live-setting-unreadable).
SET_HWND_PROP = re.compile(r"AccPropServices_SetHwndProp \(([0-9A-Fa-f]+) (\d+) (\d+) "
                           r"(\{[0-9a-fA-F-]+\}) \S+ \{VT_I4: (-?\d+)\}\)")
# How long a text that should not change, and so give no event, is watched.
QUIET = 0.6


class LiveRegion(wine_case.WineCase):
    def launch_listened(self, **kwargs):
        program = self.launch(**kwargs)
        listener = self.desktop.listen_live_regions(self.window_name)
        self.addCleanup(self.desktop.stop, listener)
        return program, listener

    def display_hwnd(self):
        return wine_case.strip_panels(self.reading())[0]["hwnd"]

    def wait_events(self, listener, count):
        return waiting.wait_for(lambda: (lambda e: e if len(e) >= count else None)(
            listener.lines("event")), 5 * waiting.SLOW, f"{count} live-region events")

    def assert_events(self, listener, texts, display):
        """The events heard so far are one per text, in order, each for the
        display's client area with that text as its window text and its
        accessible name."""
        events = self.wait_events(listener, len(texts)) if texts else listener.lines("event")
        self.assertEqual([e["text"] for e in events], texts)
        for event in events:
            self.assertEqual((event["event"], event["hwnd"], event["object"], event["child"]),
                             (EVENT_OBJECT_LIVEREGIONCHANGED, display, OBJID_CLIENT,
                              CHILDID_SELF))
            self.assertEqual(event["name"], event["text"], "the accessible name is not the text")

    def change(self, action, test):
        """Does action; waits until the display reads a new text that passes
        test; returns that text."""
        before = self.display()
        action()
        return self.wait_display(lambda t: t != before and test(t))

    def test_one_event_for_each_new_text(self):
        program, listener = self.launch_listened()
        display = self.display_hwnd()
        expected = []
        # The start text again: no change, no event.
        self.click_reset(program)
        time.sleep(QUIET)
        self.assert_events(listener, [], display)
        expected.append(self.change(self.tap, lambda t: t == FIRST_TAP_TEXT))
        # Intervals of different lengths, so each average differs from the
        # one before.
        for pause in (0.25, 0.45, 0.65):
            time.sleep(pause)
            expected.append(self.change(self.tap, is_tempo))
            self.assert_events(listener, expected, display)
        # Keys that change nothing give nothing.
        for key in ("a", "Return", "Escape"):
            self.desktop.key(key)
        time.sleep(QUIET)
        self.assert_events(listener, expected, display)
        expected.append(self.change(lambda: self.click_reset(program), lambda t: t == START_TEXT))
        self.assert_events(listener, expected, display)
        time.sleep(QUIET)
        self.assert_events(listener, expected, display)

    def test_the_display_and_only_it_is_made_polite(self):
        # Rows: what the program's Wine lacks, and whether the program can
        # ask the service at all (oleacc is the service's DLL).
        base = self.desktop.env()["WINEDLLOVERRIDES"]
        for lacking, asks in ((None, True), ("oleacc", False)):
            with self.subTest(lacking=lacking):
                overrides = base + (f";{lacking}=" if lacking else "")
                program, listener = self.launch_listened(
                    env={"WINEDEBUG": wine_desktop.WINEDEBUG + ",fixme+oleacc",
                         "WINEDLLOVERRIDES": overrides})
                display = self.display_hwnd()
                self.assertEqual(self.display(), START_TEXT)

                def asked():
                    return [(int(h, 16), int(o), int(c), g.lower(), int(v)) for h, o, c, g, v in
                            SET_HWND_PROP.findall(program.stderr_text())]

                # The start asks nothing: COM waits for the first change shown.
                self.assertEqual(asked(), [])
                text = self.change(self.tap, lambda t: t == FIRST_TAP_TEXT)
                self.assert_events(listener, [text], display)
                self.assertEqual(asked(), [(display, OBJID_CLIENT & 0xFFFFFFFF, CHILDID_SELF,
                                            LIVE_SETTING_PROPERTY, POLITE)] if asks else [])
                # Asked once, not again for the next caption.
                self.change(self.tap, is_tempo)
                self.assertEqual(len(asked()), 1 if asks else 0)
                self.desktop.stop(listener)
                self.desktop.stop(program)

    def test_each_panel_is_named_by_its_text(self):
        program = self.launch()
        self.start_measuring(program)
        display, right, reset = wine_case.strip_panels(self.reading())
        names = {c["hwnd"]: c.get("name") for c in self.desktop.read("live", self.window_name)}
        self.assertEqual((names[display["hwnd"]], names[reset["hwnd"]]), (FIRST_TAP_TEXT, "Reset"))

    def test_ui_automation_reads_polite(self):
        program = self.launch()
        self.start_measuring(program)
        display = self.display_hwnd()
        found = [c for c in self.desktop.read("live", self.window_name) if c["hwnd"] == display]
        self.assertEqual(len(found), 1)
        if found[0]["live_setting"] is None:
            self.skipTest(f"UI Automation gives no LiveSetting here: {found[0]['uia']}")
        self.assertEqual(found[0]["live_setting"], POLITE)


if __name__ == "__main__":
    wine_case.main()
