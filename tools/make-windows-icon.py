#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes data/icons/chromabox.ico, the program's Windows icon, from the PNG icons beside it.

    tools/make-windows-icon.py          writes data/icons/chromabox.ico
    tools/make-windows-icon.py --check  exits 1 when the committed icon is not what the PNGs give

The icon is committed so that the Windows build, its resource file and the installer need nothing but
the sources; --check keeps it from drifting away from the PNGs. Sizes up to 64 pixels are stored as
32-bit bitmaps with an AND mask, which every reader of icons understands (resource compilers, the
installer builder, old shells); 128 and 256 are stored as the PNG files themselves, as Windows has
read them since Vista. The output depends on nothing but the PNGs' bytes."""

import os
import struct
import sys
import zlib

ICONS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data", "icons")
OUTPUT = os.path.join(ICONS, "chromabox.ico")
BITMAP_SIZES = (16, 32, 48, 64)
PNG_SIZES = (128, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_chunks(data):
    if not data.startswith(PNG_SIGNATURE):
        raise ValueError("not a PNG file")
    pos = len(PNG_SIGNATURE)
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + length]
        pos += 12 + length


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def decode_rgba(data):
    """Width, height and rows of RGBA bytes of an 8-bit RGBA, non-interlaced PNG (what data/icons holds)."""
    header, idat = None, b""
    for kind, body in png_chunks(data):
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
    width, height, depth, colour_type, _, _, interlace = header
    if (depth, colour_type, interlace) != (8, 6, 0):
        raise ValueError(f"unsupported PNG (depth {depth}, colour type {colour_type}, interlace {interlace})")
    raw = zlib.decompress(idat)
    stride, bpp = width * 4, 4
    rows, previous, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            left = line[i - bpp] if i >= bpp else 0
            up = previous[i]
            upper_left = previous[i - bpp] if i >= bpp else 0
            predictor = (0, left, up, (left + up) // 2, paeth(left, up, upper_left))[kind]
            line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def bitmap_entry(width, height, rows):
    """A 32-bit icon image: BITMAPINFOHEADER (twice the height, for the mask), BGRA rows bottom up,
    then the AND mask (1 where fully transparent), rows padded to 32 bits."""
    header = struct.pack("<IiiHHIIiiII", 40, width, 2 * height, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"".join(bytes(b for i in range(0, len(row), 4) for b in (row[i + 2], row[i + 1], row[i], row[i + 3]))
                      for row in reversed(rows))
    mask_stride = (width + 31) // 32 * 4
    mask = b""
    for row in reversed(rows):
        bits = bytearray(mask_stride)
        for x in range(width):
            if row[4 * x + 3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bytes(bits)
    return header + pixels + mask


def make_icon():
    images = []
    for size in BITMAP_SIZES + PNG_SIZES:
        with open(os.path.join(ICONS, f"chromabox-{size}.png"), "rb") as f:
            data = f.read()
        width, height, rows = decode_rgba(data)
        if (width, height) != (size, size):
            raise ValueError(f"chromabox-{size}.png is {width} x {height}")
        images.append((size, data if size in PNG_SIZES else bitmap_entry(width, height, rows)))
    # ICONDIR, then one ICONDIRENTRY per image (a size of 256 is written as 0), then the images.
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, body in images:
        out += struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(body), offset)
        offset += len(body)
    return out + b"".join(body for _, body in images)


def main(argv):
    icon = make_icon()
    if argv[1:] == ["--check"]:
        try:
            with open(OUTPUT, "rb") as f:
                current = f.read()
        except FileNotFoundError:
            current = None
        if current != icon:
            print(f"{OUTPUT} is not made from the PNGs beside it: run {argv[0]}", file=sys.stderr)
            return 1
        return 0
    if argv[1:]:
        print(__doc__, file=sys.stderr)
        return 2
    with open(OUTPUT, "wb") as f:
        f.write(icon)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
