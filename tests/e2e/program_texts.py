"""The program's own texts, to the character, as the tests on Linux and
under Wine read them, and the shape of a tempo text."""

import re

CAPTION = "ZOQ's BPM Counter"
START_TEXT = "Push space key to Start!"
FIRST_TAP_TEXT = "Count Start!"
ZERO_DIVIDE_TEXT = "0 による浮動小数点数除算."
# The separator is the locale's; "." or "," in every locale the tests use.
TEMPO_TEXT = re.compile(r"^-?\d+[.,]\d{3} bpm$")


def is_tempo(text):
    return bool(TEMPO_TEXT.match(text))


def tempo_of(text):
    """The tempo a display text shows, or None when it shows none."""
    return float(text[:-len(" bpm")].replace(",", ".")) if is_tempo(text) else None
