"""The client sizes the Linux notes give for 96 and 120 DPI are the ones the
scaling rule gives with the installed fonts (and the ones the other tests
find on the screen), and those it gives for IPAPGothic alone are the rule's
with only that font (a private fontconfig file)."""

import os
import re
import sys
import unittest

import expected

HERE = os.path.dirname(os.path.abspath(__file__))
NOTES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "docs", "linux.md")
IPA_ONLY = os.path.join(HERE, "fonts-ipa-only.conf")
SIZE = r"(\d+) × (\d+) at (\d+) DPI"


def notes():
    with open(NOTES, encoding="utf-8") as f:
        return re.sub(r"\s+", " ", f.read())


def sizes(text):
    return {int(dpi): (int(w), int(h)) for w, h, dpi in re.findall(SIZE, text)}


class DocumentedSizes(unittest.TestCase):
    def check(self, stated, what):
        for dpi in (96, 120):
            with self.subTest(fonts=what, dpi=dpi):
                self.assertIn(dpi, stated, f"the Linux notes give no client size at {dpi} DPI ({what})")
                self.assertEqual(stated[dpi], expected.layout(dpi).client)

    def test_sizes_with_the_set_ups_fonts_follow_the_rule(self):
        # The notes set them in bold.
        self.check(sizes(" ".join(re.findall(r"\*\*([^*]+)\*\*", notes()))), "installed")

    def test_sizes_with_ipapgothic_alone_follow_the_rule(self):
        sentence = re.search(r"With IPAPGothic alone[^.]*\.", notes())
        self.assertIsNotNone(sentence, "the Linux notes give no sizes for IPAPGothic alone")
        saved = os.environ.get("FONTCONFIG_FILE")
        os.environ["FONTCONFIG_FILE"] = IPA_ONLY
        try:
            self.assertEqual(expected.font_family(), "IPAPGothic")
            self.check(sizes(sentence.group(0)), "IPAPGothic alone")
        finally:
            if saved is None:
                del os.environ["FONTCONFIG_FILE"]
            else:
                os.environ["FONTCONFIG_FILE"] = saved


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
