"""Pixels of a window as the X server or the compositor hands them over
(32 bits a pixel, blue first), read by position and saved as PNG."""

import struct
import zlib


class Image:
    """Pixels of a window: rgb(x, y) -> (r, g, b)."""

    def __init__(self, width, height, data):
        self.width, self.height, self.data = width, height, data

    def rgb(self, x, y):
        i = (y * self.width + x) * 4
        b, g, r = self.data[i], self.data[i + 1], self.data[i + 2]
        return (r, g, b)

    def crop(self, x, y, width, height):
        """The part of the image at (x, y), width by height."""
        rows = (self.data[((y + row) * self.width + x) * 4:((y + row) * self.width + x + width) * 4]
                for row in range(height))
        return Image(width, height, b"".join(rows))

    def colours(self):
        """Every pixel's (r, g, b), row by row: what two images are compared by."""
        return [self.rgb(x, y) for y in range(self.height) for x in range(self.width)]

    def save_png(self, path):
        rows = b"".join(
            b"\0" + b"".join(bytes(self.rgb(x, y)) for x in range(self.width))
            for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body
                    + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(rows, 9)))
            f.write(chunk(b"IEND", b""))
