"""The client sizes the README gives for 96 and 120 DPI are the ones the
scaling rule gives with the installed font (and the ones the other tests
find on the screen)."""

import os
import re
import sys
import unittest

import expected

README = os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                      "README.md")


class ReadmeSizes(unittest.TestCase):
    def test_sizes_follow_the_rule(self):
        with open(README, encoding="utf-8") as f:
            text = re.sub(r"\s+", " ", f.read().replace("*", ""))
        stated = {int(dpi): (int(w), int(h))
                  for w, h, dpi in re.findall(r"(\d+) [×x] (\d+) at (\d+) DPI", text)}
        for dpi in (96, 120):
            with self.subTest(dpi=dpi):
                self.assertIn(dpi, stated, f"the README gives no client size at {dpi} DPI")
                self.assertEqual(stated[dpi], expected.layout(dpi).client)


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[2:], verbosity=2)
