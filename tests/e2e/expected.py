"""What the strip should look like, worked out from the layout rules and the
font file, independently of the program.

The strip is laid out for 96 pixels per inch with a 12-pixel font whose text
"0" is 12 pixels high. At start-up the window's font becomes
mul_div(12, dpi, 96) pixels; if the line height the font engine reports for
it is not 12, every edge of every child, the own font of the display, and
the client size are scaled by line height / 12, each edge rounded by itself.
"""

import struct
import subprocess
from dataclasses import dataclass

BASE_CLIENT = (187, 19)
BASE_RIGHT_PANEL_LEFT = 138   # the "Reset" container's left edge
BASE_FONT_PX = 12
BASE_LINE_HEIGHT = 12
# The face as stored is missing on Linux. The program asks for these in its
# place, first found first; with neither, fontconfig's choice for the face.
DESIGNED_FACE = "ＭＳ Ｐゴシック"
SUBSTITUTES = ("Ume P Gothic", "IPAPGothic")


def mul_div(a, b, c):
    """a * b / c rounded to the nearest integer, halves away from zero."""
    num = a * b
    q, r = divmod(abs(num), c)
    if 2 * r >= c:
        q += 1
    return q if (num >= 0) == (c > 0) else -q


def _match(family):
    out = subprocess.run(["fc-match", "-f", "%{family}\n%{file}", family],
                         capture_output=True, text=True, check=True).stdout.split("\n")
    return out[0].split(","), out[1]


def font_file():
    """The file of the face the program draws the strip in, found as it
    finds it (FONTCONFIG_FILE, where set, applies to both)."""
    for family in SUBSTITUTES:
        names, path = _match(family)
        if family in names:
            return path
    return _match(DESIGNED_FACE)[1]


def font_family():
    return subprocess.run(["fc-query", "-f", "%{family[0]}", font_file()],
                          capture_output=True, text=True, check=True).stdout


def _tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    tables = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        tables[tag.decode("latin-1")] = data[offset:offset + length]
    return tables


def line_height(px, path=None):
    """The line height (ascent + descent) that Qt's font engine reports for
    the face at px pixels: for a TrueType face without the "use typo metrics"
    flag, the OS/2 table's Windows ascent and descent, scaled to px and
    rounded each by itself."""
    with open(path or font_file(), "rb") as f:
        tables = _tables(f.read())
    units_per_em = struct.unpack(">H", tables["head"][18:20])[0]
    os2 = tables["OS/2"]
    fs_selection = struct.unpack(">H", os2[62:64])[0]
    if fs_selection & 0x80:
        ascent, descent = struct.unpack(">hh", os2[68:72])
        descent = -descent
    else:
        ascent, descent = struct.unpack(">HH", os2[74:78])
    return round(ascent * px / units_per_em) + round(descent * px / units_per_em)


@dataclass(frozen=True)
class Rect:
    left: int
    top: int
    right: int    # exclusive
    bottom: int   # exclusive

    @property
    def width(self):
        return self.right - self.left

    @property
    def height(self):
        return self.bottom - self.top

    def centre(self):
        return ((self.left + self.right) // 2, (self.top + self.bottom) // 2)

    def inner(self, by=1):
        return Rect(self.left + by, self.top + by, self.right - by, self.bottom - by)


@dataclass(frozen=True)
class Layout:
    client: tuple
    display: Rect        # the sunken black display
    container: Rect      # the right-hand container with its one-pixel ring
    reset: Rect          # the raised "Reset" key
    display_font_px: int
    window_font_px: int

    def text_band(self, panel, font_px):
        """Rows [top, top + height) in which the panel's caption lies: top is
        (inner top + inner bottom - height of "W") div 2."""
        inner = panel.inner()
        height = line_height(font_px)
        top = (inner.top + inner.bottom - height) // 2
        return top, top + height


def layout(dpi):
    window_font_px = BASE_FONT_PX if dpi == 96 else mul_div(BASE_FONT_PX, dpi, 96)
    measured = line_height(window_font_px)

    def scale(v):
        return v if measured == BASE_LINE_HEIGHT else mul_div(v, measured, BASE_LINE_HEIGHT)

    width, height = scale(BASE_CLIENT[0]), scale(BASE_CLIENT[1])
    container_width = scale(BASE_CLIENT[0]) - scale(BASE_RIGHT_PANEL_LEFT)
    container = Rect(width - container_width, 0, width, height)
    return Layout(
        client=(width, height),
        display=Rect(0, 0, container.left, height),
        container=container,
        reset=container.inner(1),
        display_font_px=scale(BASE_FONT_PX),
        window_font_px=window_font_px,
    )
