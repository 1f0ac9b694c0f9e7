"""The program's own texts, to the character, as the tests on Linux and
under Wine read them, the shape of a tempo text, and the forms a window
manager fits the caption to."""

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


def reads_as_caption(text, caption):
    """Whether the text read is the caption, whole or as the window manager
    fits it to the bar: its beginning and end around an ellipsis (kwin, mutter 48), or
    its beginning, cut through a letter (xfwm4), which tesseract reads as up
    to three characters of anything. Tesseract may take O for 0; spaces are
    ignored."""
    read = text.replace("0", "O").replace("\u2026", "...").replace(" ", "")
    wanted = caption.replace(" ", "")
    if "..." in read:
        head, _, tail = read.partition("...")
        return len(head) >= 3 and wanted.startswith(head) and wanted.endswith(tail.strip("."))
    same = next((i for i, (a, b) in enumerate(zip(read, wanted)) if a != b),
                min(len(read), len(wanted)))
    return same >= max(3, len(read) - 3)
