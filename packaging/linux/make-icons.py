#!/usr/bin/env python3
"""Draws Raidline's icon from the self-test game's own picture.

Runs raidline-headless on the self-test ROM set with a fixed key script (coin,
start, fire held), so that at tick 537 the ship flies with a shot bursting
in front of it, takes a 32 by 32 square around the two from the upright
picture, and writes it enlarged with nearest-neighbour (every game pixel a
sharp square) as PNGs of 32, 64, 128 and 256 pixels, and as an SVG with one
rectangle per run of same-coloured pixels in a row. The emulator is
deterministic, so the same program and ROM set give the same icons.

    make-icons.py RAIDLINE_HEADLESS RAIDLINE_SELFTEST_ZIP OUTPUT_FOLDER

The icons in packaging/linux/icons/ were made with
    packaging/linux/make-icons.py build/tools/headless/raidline-headless \\
        build/testrom/raidline-selftest.zip packaging/linux/icons
"""

import os
import struct
import subprocess
import sys
import tempfile
import zlib

NAME = "io.github.raidline.Raidline"
# The moment and the square: tick 537 of the script below, upright view
# (224 by 256), the ship's nose and the burst centred.
TICKS = 537
KEYS = ["Digit5@31", "Digit1@61", "Z@191-537", "X@359"]
CROP_X, CROP_Y, CROP = 21, 87, 32
SIZES = [32, 64, 128, 256]


def read_png(path):
    """An 8-bit RGBA, non-interlaced PNG (what raidline-headless writes) as
    rows of (r, g, b, a)."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + " is not a PNG")
    pos, idat, w, h = 8, b"", 0, 0
    while pos < len(data):
        (n,) = struct.unpack(">I", data[pos:pos + 4])
        kind, body = data[pos + 4:pos + 8], data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b"IHDR":
            w, h, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if (depth, colour, interlace) != (8, 6, 0):
                raise ValueError(path + ": not 8-bit RGBA without interlacing")
        elif kind == b"IDAT":
            idat += body
    raw, bpp, stride = zlib.decompress(idat), 4, w * 4
    rows, prev, i = [], bytearray(stride), 0
    for _ in range(h):
        kind, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b = prev[x]
            c = prev[x - bpp] if x >= bpp else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(w)])
        prev = line
    return rows


def write_png(path, rows):
    """Rows of (r, g, b) as an 8-bit RGB PNG, no filter, fixed compression."""
    h, w = len(rows), len(rows[0])
    raw = b"".join(b"\0" + bytes(v for px in row for v in px) for row in rows)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def write_svg(path, pixels):
    """One rectangle per run of same-coloured pixels in a row, on the black of
    the picture; 32 user units square, drawn without smoothing."""
    n = len(pixels)
    out = ['<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 %d %d" '
           'shape-rendering="crispEdges">' % (n, n),
           '<rect width="%d" height="%d" fill="#000000"/>' % (n, n)]
    for y, row in enumerate(pixels):
        x = 0
        while x < n:
            end = x
            while end < n and row[end] == row[x]:
                end += 1
            if row[x] != (0, 0, 0):
                out.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"/>' % ((x, y, end - x) + row[x]))
            x = end
    out.append("</svg>")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    headless, roms, out = sys.argv[1:]
    with tempfile.TemporaryDirectory() as tmp:
        shot = os.path.join(tmp, "shot.png")
        args = [headless, "--classic", "--frames", str(TICKS), "--png", shot]
        for key in KEYS:
            args += ["--key", key]
        subprocess.run(args + [roms], check=True, stdout=subprocess.DEVNULL)
        picture = read_png(shot)
    pixels = [[px[:3] for px in row[CROP_X:CROP_X + CROP]] for row in picture[CROP_Y:CROP_Y + CROP]]
    os.makedirs(out, exist_ok=True)
    for size in SIZES:
        k = size // CROP
        write_png(os.path.join(out, "%s-%d.png" % (NAME, size)),
                  [[px for px in row for _ in range(k)] for row in pixels for _ in range(k)])
    write_svg(os.path.join(out, NAME + ".svg"), pixels)


if __name__ == "__main__":
    main()
