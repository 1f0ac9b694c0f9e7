#!/usr/bin/env python3
"""Writes the program's Windows icon file, one image for each size that
Windows asks for at some scale (16 to 64 px, and 256 for large views).

Usage: make_ico.py icon.ico SIZE=SOURCE[*FACTOR]...

SOURCE is an XPM picture (enlarged FACTOR times, pixel for pixel) or a PNG
(8-bit RGB or RGBA, as rsvg-convert renders the SVG for sizes that no
picture is drawn for). Images of 32 bits a pixel; the 256 px one as PNG, as
Windows keeps large images. The same input gives the same bytes.
"""
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xpm import enlarge, read_xpm  # noqa: E402


def read_png(path):
    """Rows of (r, g, b, a) of a non-interlaced 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        sys.exit(f"{path}: not a PNG")
    at, idat = 8, b""
    while at < len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                sys.exit(f"{path}: not an 8-bit RGB or RGBA PNG without interlace")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc
                                      else corner)) & 255
        previous = line
        rows.append([tuple(line[x * channels:x * channels + 3]) +
                     ((line[x * channels + 3],) if channels == 4 else (255,))
                     for x in range(width)])
    return rows


def read_source(source):
    path, _, factor = source.partition("*")
    if path.endswith(".png"):
        return read_png(path)
    _, _, image = read_xpm(path)
    return [[p + (255,) for p in row] for row in enlarge(image, int(factor or 1))]


def png(image):
    """A PNG of the image: RGBA, no filter, no dates."""
    height, width = len(image), len(image[0])
    raw = b"".join(b"\0" + bytes(c for p in row for c in p) for row in image)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + \
            struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def dib(image):
    """A 32-bit DIB, bottom up, whose height counts the AND mask too."""
    height, width = len(image), len(image[0])
    colour = b"".join(struct.pack("<BBBB", b, g, r, a) for row in reversed(image)
                      for (r, g, b, a) in row)
    mask = bytes(((width + 31) // 32) * 4 * height)  # all zero: the alpha decides
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, len(colour) + len(mask),
                         0, 0, 0, 0)
    return header + colour + mask


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: make_ico.py icon.ico SIZE=SOURCE[*FACTOR]...")
    images = []
    for argument in sys.argv[2:]:
        size, _, source = argument.partition("=")
        image = read_source(source)
        if (len(image), len(image[0])) != (int(size), int(size)):
            sys.exit(f"make_ico: {source} is {len(image[0])} x {len(image)}, not {size} px")
        images.append((int(size), png(image) if int(size) >= 256 else dib(image)))
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(data for _, data in images))


main()
