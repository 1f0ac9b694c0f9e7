"""Checks the drawn hicolor icons against the pictures they are made from.

Usage: check_icons.py SIZES_TSV PROGRAM_XPM SCALABLE_SVG

SIZES_TSV lists, one a line, a generated PNG, its source XPM and the integer
factor it was blown up by. Every source must be an opaque picture in the
16-colour palette; every PNG must be its source with each pixel repeated
factor x factor times, exactly; the scalable SVG, drawn at 32 x 32, must look
like the program's own 32 x 32 picture.
"""

import re
import subprocess
import sys

# The classic 16-colour palette of 4-bit icons.
PALETTE = {
    (0x00, 0x00, 0x00), (0x80, 0x00, 0x00), (0x00, 0x80, 0x00), (0x80, 0x80, 0x00),
    (0x00, 0x00, 0x80), (0x80, 0x00, 0x80), (0x00, 0x80, 0x80), (0xC0, 0xC0, 0xC0),
    (0x80, 0x80, 0x80), (0xFF, 0x00, 0x00), (0x00, 0xFF, 0x00), (0xFF, 0xFF, 0x00),
    (0x00, 0x00, 0xFF), (0xFF, 0x00, 0xFF), (0x00, 0xFF, 0xFF), (0xFF, 0xFF, 0xFF),
}
SIZES = [16, 22, 24, 32, 48, 64, 128, 256]
BLACK, GREEN, LIME = (0, 0, 0), (0x00, 0x80, 0x00), (0x00, 0xFF, 0x00)
# Drawn at 32 x 32 the SVG's curves are smoothed; its letters sit on the
# pixel grid. Share of all pixels and of lime pixels that must agree.
SVG_AGREEMENT, SVG_LETTER_AGREEMENT = 0.90, 0.98

failures = []


def fail(message):
    failures.append(message)
    print("FAIL:", message)


def read_xpm(path):
    """(width, height, rows of (r, g, b) or None for a transparent pixel)."""
    with open(path, encoding="ascii") as f:
        strings = re.findall(r'"((?:[^"\\]|\\.)*)"', re.sub(r"/\*.*?\*/", "", f.read(), flags=re.S))
    width, height, ncolours, cpp = (int(v) for v in strings[0].split()[:4])
    colours = {}
    for line in strings[1:1 + ncolours]:
        key, words = line[:cpp], line[cpp:].split()
        value = words[words.index("c") + 1]
        if value.lower() == "none":
            colours[key] = None
        elif re.fullmatch(r"#[0-9A-Fa-f]{6}", value):
            colours[key] = tuple(int(value[i:i + 2], 16) for i in (1, 3, 5))
        else:
            raise ValueError(f"{path}: colour {value!r} is not #RRGGBB or None")
    rows = strings[1 + ncolours:1 + ncolours + height]
    if len(rows) != height or any(len(r) != width * cpp for r in rows):
        raise ValueError(f"{path}: pixel rows do not match {width} x {height}")
    pixels = [[colours[r[i:i + cpp]] for i in range(0, len(r), cpp)] for r in rows]
    return width, height, pixels


def read_png(path):
    """(width, height, rows of (r, g, b, a)) as ImageMagick decodes the file."""
    size = subprocess.run(["identify", "-format", "%w %h", path], capture_output=True,
                          text=True, check=True).stdout.split()
    width, height = int(size[0]), int(size[1])
    data = subprocess.run(["convert", path, "-depth", "8", "rgba:-"], capture_output=True,
                          check=True).stdout
    if len(data) != width * height * 4:
        raise ValueError(f"{path}: got {len(data)} bytes of pixels for {width} x {height}")
    return width, height, [[tuple(data[(y * width + x) * 4:(y * width + x) * 4 + 4])
                            for x in range(width)] for y in range(height)]


def check_source(path, width, height, pixels):
    colours = {p for row in pixels for p in row}
    if None in colours:
        fail(f"{path}: has transparent pixels; the icon is opaque")
    outside = sorted(c for c in colours - {None} if c not in PALETTE)
    if outside:
        fail(f"{path}: colours outside the 16-colour palette: {outside}")
    if len(colours) > 16:
        fail(f"{path}: {len(colours)} colours, at most 16 fit a 4-bit icon")
    if {BLACK, GREEN, LIME} - colours:
        fail(f"{path}: lacks the black ground, the dark-green ring or the lime letters")
    if width != height:
        fail(f"{path}: {width} x {height} is not square")


def check_png(png, size, source, factor, pixels):
    width, height, got = read_png(png)
    if (width, height) != (size, size):
        fail(f"{png}: {width} x {height}, expected {size} x {size}")
        return
    wrong = []
    for y in range(size):
        for x in range(size):
            want = pixels[y // factor][x // factor]
            if want is None or got[y][x] != want + (255,):
                wrong.append((x, y, got[y][x], want))
    if wrong:
        x, y, have, want = wrong[0]
        fail(f"{png}: {len(wrong)} pixels differ from {source} x{factor}; "
             f"first at ({x}, {y}): {have}, expected {want}")


def nearest(rgb):
    return min((BLACK, GREEN, LIME), key=lambda c: sum((a - b) ** 2 for a, b in zip(rgb, c)))


def check_svg(svg, program_pixels):
    png = subprocess.run(["rsvg-convert", "-w", "32", "-h", "32", "-f", "png", svg],
                         capture_output=True, check=True).stdout
    data = subprocess.run(["convert", "png:-", "-depth", "8", "rgb:-"], input=png,
                          capture_output=True, check=True).stdout
    if len(data) != 32 * 32 * 3:
        fail(f"{svg}: drawn at 32 x 32 it gave {len(data)} bytes of pixels")
        return
    same = letters = letters_same = 0
    for y in range(32):
        for x in range(32):
            want = program_pixels[y][x]
            have = nearest(tuple(data[(y * 32 + x) * 3:(y * 32 + x) * 3 + 3]))
            same += have == want
            if want == LIME:
                letters += 1
                letters_same += have == LIME
    if same < SVG_AGREEMENT * 1024 or letters_same < SVG_LETTER_AGREEMENT * letters:
        fail(f"{svg}: drawn at 32 x 32 it agrees with the program's picture on {same} of 1024 "
             f"pixels and {letters_same} of {letters} letter pixels")
    else:
        print(f"ok   {svg}: agrees on {same}/1024 pixels, {letters_same}/{letters} letter pixels")


def main(sizes_tsv, program_xpm, svg):
    with open(sizes_tsv, encoding="utf-8") as f:
        table = [line.rstrip("\n").split("\t") for line in f if line.strip()]
    drawn = sorted(int(re.search(r"/(\d+)x\1/", png).group(1)) for png, _, _ in table)
    if drawn != SIZES:
        fail(f"{sizes_tsv}: sizes {drawn}, the hicolor set is {SIZES}")
    sources = {}
    for png, source, factor in table:
        if source not in sources:
            sources[source] = read_xpm(source)
            check_source(source, *sources[source])
        width, height, pixels = sources[source]
        size = int(re.search(r"/(\d+)x\1/", png).group(1))
        if size != width * int(factor):
            fail(f"{png}: {size} px is not {source} ({width} px) x{factor}")
            continue
        check_png(png, size, source, int(factor), pixels)
        print(f"ok   {size:3d} px from {source} x{factor}")
    width, height, program = read_xpm(program_xpm)
    if (width, height) != (32, 32):
        fail(f"{program_xpm}: {width} x {height}, the program's icon is 32 x 32")
    else:
        check_svg(svg, program)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
