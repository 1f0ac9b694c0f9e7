"""Whether the strip on a screen is drawn at the screen's own resolution,
judged from its pixels against a reference drawn 1:1 at that size.

The reference is the program itself on a bare Xvfb whose Xft.dpi is the
scaled desktop's (96 x scale): nothing there scales its pixels, so it is
the strip at that size, pixel for pixel. It is drawn in the desktop's look:
the bevel lines are the palette's, which Qt takes from the session's
platform theme (Plasma 6's gives a Qt 6 program Breeze's colours). A
screenshot of the strip on a desktop, cut at the client area the desktop
reports (in the screen's pixels), is measured by:

- size: the client area in the screen's pixels;
- blended pixels per bevel edge: across the display's 1-px bevel lines
  (top, bottom, left: the right one meets the Reset key's), the pixels that are neither the line's colour nor the
  display's black, per position along the line: 0 for a 1:1 drawing; a
  picture enlarged or shrunk with filtering blends them;
- uneven: positions along those lines where the line is not 1 px thick: 0
  for a 1:1 drawing; a picture enlarged by nearest neighbour doubles some
  rows and columns and not others;
- text pixels off: pixels of the display (lime letters on black) that
  differ from the reference's, at the best alignment within a few pixels
  (and within the height a window manager added to the client, where the
  panels are aligned into it): 0 where the letters are drawn at that size
  (None where the width already differs).
"""

from dataclasses import dataclass

import desktop
import waiting

# One text drawn twice by one font engine is the same; a difference this
# small is a rounding in a compositor's colour path.
SAME_LEVEL = 8
# How far the drawing may lie from the client's reported corner, in screen
# pixels: a logical position times a fractional scale is rounded.
SEARCH = 2
# Pixels across a bevel line, from the client's edge inward: the line and
# two of the black inside, short of the text at every scale.
DEPTH = 3
BLACK = (0, 0, 0)


@dataclass(frozen=True)
class Measure:
    size: tuple
    blended_per_edge: float
    uneven: int
    text_off: object   # int, or None where the size differs

    def sharp(self, size):
        return (self.size == tuple(size) and self.blended_per_edge == 0 and self.uneven == 0
                and self.text_off == 0)

    def __str__(self):
        text = "-" if self.text_off is None else self.text_off
        return (f"{self.size[0]} x {self.size[1]}, {self.blended_per_edge:.2f} blended a bevel "
                f"edge, {self.uneven} uneven, {text} text pixels off")


class _Bare(desktop.Desktop):
    """Xvfb alone: no window manager scales, frames or moves anything."""

    def _start_wm(self):
        pass


def reference(binary, dpi, session):
    """The client area drawn 1:1 by the program at dpi, on a bare Xvfb, as
    in the desktop session named session (its XDG_CURRENT_DESKTOP)."""
    with _Bare(width=1600, height=400, dpi=dpi, accessibility=False) as bare:
        program = bare.start(binary, wait=False, name="reference",
                             env={"XDG_CURRENT_DESKTOP": session})

        def window():
            for child in bare.root.query_tree().children:
                pid = bare.prop(child, "_NET_WM_PID")
                if pid and pid[0] == program.pid and bare.viewable(child):
                    return child
            return None

        found = waiting.wait_for(window, 15, "the reference strip's window")
        return waiting.wait_for(lambda: painted(bare.image(found)), 5,
                                "the reference strip painted")


def painted(image):
    """The image once the display shows lime letters, else None."""
    lime = any(g > 128 and r < 100 for r, g, _ in
               (image.rgb(x, y) for y in range(image.height) for x in range(image.width // 2)))
    return image if lime else None


def _differs(a, b):
    return max(abs(p - q) for p, q in zip(a, b)) > SAME_LEVEL


def _display_width(image):
    """Where the display ends: the first column, along the row under its top
    bevel, that is not the display's black inside (the right container)."""
    x = 1
    while x < image.width and image.rgb(x, 1) == BLACK:
        x += 1
    return x + 1   # its right bevel column


EDGES = ("top", "bottom", "left")


def _edges(width, height, names=EDGES):
    """The named bevel lines of a display width x height, each as (positions
    along it, a function from (position, i) to the i-th pixel across it,
    from the client's edge inward)."""
    along_x = range(width // 4, 3 * width // 4)
    along_y = range(height // 4, 3 * height // 4)
    edges = {"top": (along_x, lambda a, i: (a, i)),
             "bottom": (along_x, lambda a, i: (a, height - 1 - i)),
             "left": (along_y, lambda a, i: (i, a))}
    return [edges[name] for name in names]


def measure(shot, rect, ref, edges=EDGES):
    """shot: a screenshot; rect: where the desktop says the client is in it,
    (x, y, width, height) in its pixels; ref: reference(). Returns the
    Measure and the client's pixels. The drawing may lie a pixel or two from
    that place (kwin rounds an X client's place through its logical
    pixels): it is taken where its bevel lines are cleanest, each line at
    the client's edge with no more of its colour outside, so that no shift
    makes an enlarged line look 1 px thick. edges: the bevel lines judged."""
    x, y, width, height = rect
    shifts = [(x + dx, y + dy) for dy in range(-SEARCH, SEARCH + 1)
              for dx in range(-SEARCH, SEARCH + 1)
              if 1 <= x + dx and x + dx + width < shot.width and 1 <= y + dy
              and y + dy + height < shot.height]
    # Of equally clean places, the nearest: beside a black ground a shift
    # outward looks as clean.
    (blended, uneven), _, (x, y) = min(
        (_bevels(shot, cx, cy, width, height, ref, edges), abs(cx - x) + abs(cy - y), (cx, cy))
        for cx, cy in shifts)
    client = shot.crop(x, y, width, height)
    text_off = None
    if width == ref.width and height >= ref.height:
        # Taller (kwin's floor): the text is centred in the taller display.
        added = (height - ref.height) // 2
        text_off = min(_text_off(shot, ref, x + dx, y + added + dy, _display_width(ref))
                       for dx in range(-SEARCH, SEARCH + 1) for dy in range(-SEARCH, SEARCH + 1))
    return Measure((width, height), blended, uneven, text_off), client


def _bevels(shot, x, y, width, height, ref, names):
    """(blended pixels per bevel edge, positions not 1 px thick) of the
    display's bevel lines, the client at (x, y) of the shot, the lines'
    colours the reference's. The pixel outside the client counts too."""
    # The display takes the same share of the width in any drawing of it.
    dw_ref = _display_width(ref)
    dw = round(dw_ref * width / ref.width)
    blended = uneven = count = 0
    for (along, at), (along_ref, at_ref) in zip(_edges(dw, height, names),
                                                 _edges(dw_ref, ref.height, names)):
        line = ref.rgb(*at_ref(along_ref[len(along_ref) // 2], 0))
        for a in along:
            pixels = [shot.rgb(*(p + q for p, q in zip(at(a, i), (x, y))))
                      for i in range(-1, DEPTH)]
            blended += sum(_differs(p, line) and _differs(p, BLACK) for p in pixels[1:])
            uneven += (not _differs(pixels[0], line)) or sum(
                not _differs(p, line) for p in pixels[1:]) != 1
            count += 1
    return blended / count, uneven


def _text_off(shot, ref, left, top, display_width):
    """Differing pixels of the display's inside (its rows short of the
    bevels by two, which a taller display has more of), the reference's
    corner at (left, top) of the shot."""
    off = 0
    for y in range(2, ref.height - 2):
        for x in range(1, display_width - 1):
            sx, sy = left + x, top + y
            if not (0 <= sx < shot.width and 0 <= sy < shot.height):
                off += 1
            elif _differs(shot.rgb(sx, sy), ref.rgb(x, y)):
                off += 1
    return off
