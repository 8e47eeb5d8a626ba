"""Reads the screen that Xvfb keeps in a file (its -fbdir option, XWD format)
and writes it as a PNG, with nothing but the standard library."""

import struct
import zlib


class Shot:
    """A 24-bit screen picture: width, height and rows of (r, g, b) bytes."""

    def __init__(self, width, height, rows):
        self.width = width
        self.height = height
        self.rows = rows

    def pixel(self, x, y):
        row = self.rows[y]
        return tuple(row[x * 3 : x * 3 + 3])

    def crop(self, x, y, w, h):
        return Shot(w, h, [bytes(r[x * 3 : (x + w) * 3]) for r in self.rows[y : y + h]])

    def count(self, pred):
        n = 0
        for y in range(self.height):
            row = self.rows[y]
            for x in range(self.width):
                if pred(row[x * 3], row[x * 3 + 1], row[x * 3 + 2]):
                    n += 1
        return n

    def write_png(self, path):
        raw = b"".join(b"\0" + r for r in self.rows)

        def chunk(kind, data):
            c = struct.pack(">I", len(data)) + kind + data
            return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n")
            f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0)))
            f.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            f.write(chunk(b"IEND", b""))


def read(path):
    """The screen in an XWD file of the ZPixmap kind at 24 or 32 bits per pixel."""
    with open(path, "rb") as f:
        data = f.read()
    # The header: 25 big-endian 32-bit fields, then the window name.
    h = struct.unpack(">25I", data[:100])
    header_size, _version, pixmap_format, _depth, width, height = h[0:6]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    red_mask, green_mask, blue_mask = h[14], h[15], h[16]
    ncolors = h[19]
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("unsupported XWD picture")
    start = header_size + ncolors * 12
    step = bits_per_pixel // 8
    order = "little" if byte_order == 0 else "big"

    def shift(mask):
        s = 0
        while mask and not (mask >> s) & 1:
            s += 1
        return s

    rs, gs, bs = shift(red_mask), shift(green_mask), shift(blue_mask)
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line : start + y * bytes_per_line + width * step]
        out = bytearray(width * 3)
        for x in range(width):
            v = int.from_bytes(line[x * step : x * step + step], order)
            out[x * 3] = (v & red_mask) >> rs
            out[x * 3 + 1] = (v & green_mask) >> gs
            out[x * 3 + 2] = (v & blue_mask) >> bs
        rows.append(bytes(out))
    return Shot(width, height, rows)
