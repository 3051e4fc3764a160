#!/usr/bin/env python3
"""Writes the popup controls' bitmaps as 16-colour .bmp files beside this script.

Each bitmap holds its image in the upper half and the transparency mask in the lower half:
the mask is black where the image is opaque and white where the background shows through;
the image is black wherever the mask is white, so that AND-mask then OR-image leaves the
background untouched there. Run it again after changing a drawing; the .bmp files are committed.
"""
import os
import struct

# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
# Letters used in the drawings; '.' is transparent.
INK = {'K': 0, 'M': 1, 'N': 4, 'S': 7, 'G': 8, 'R': 9, 'W': 15}
BLACK, WHITE = 0, 15

# A small calendar page: a navy title band and a white sheet with a grid of dots, one red.
CALENDAR_GLYPH = [
    "...................",
    "..KKKKKKKKKKKKKKK..",
    "..KNNNNNNNNNNNNNKG.",
    "..KNNNNNNNNNNNNNKG.",
    "..KKKKKKKKKKKKKKKG.",
    "..KWWWWWWWWWWWWWKG.",
    "..KWWKWKWKWKWKWWKG.",
    "..KWWWWWWWWWWWWWKG.",
    "..KWWKWKWKWKWKWWKG.",
    "..KWWWWWWWWWWWWWKG.",
    "..KWWKWKWRWKWKWWKG.",
    "..KWWWWWWWWWWWWWKG.",
    "..KWWKWKWKWWWWWWKG.",
    "..KWWWWWWWWWWWWWKG.",
    "..KKKKKKKKKKKKKKKG.",
    "...GGGGGGGGGGGGGGG.",
]

LEFT_ARROW = [
    ".......",
    ".....K.",
    "....KK.",
    "...KKK.",
    "..KKKK.",
    ".KKKKK.",
    "..KKKK.",
    "...KKK.",
    "....KK.",
    ".....K.",
    ".......",
]
# Previous month on the left, next month (the mirror image) on the right.
MONTH_ARROWS = [row + row[::-1] for row in LEFT_ARROW]


def image_and_mask(drawing):
    """The bitmap's rows, top first: the image rows, then the mask rows."""
    image = [[BLACK if c == '.' else INK[c] for c in row] for row in drawing]
    mask = [[WHITE if c == '.' else BLACK for c in row] for row in drawing]
    return image + mask


def write_bmp(path, rows):
    height, width = len(rows), len(rows[0])
    assert all(len(r) == width for r in rows)
    stride = ((width * 4 + 31) // 32) * 4
    pixels = bytearray()
    for row in reversed(rows):  # bottom-up
        line = bytearray()
        for x in range(0, width, 2):
            hi = row[x]
            lo = row[x + 1] if x + 1 < width else 0
            line.append((hi << 4) | lo)
        line.extend(b'\0' * (stride - len(line)))
        pixels.extend(line)
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(pixels), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, width, height, 1, 4, 0, len(pixels), 2835, 2835, 16, 0)
    with open(path, 'wb') as f:
        f.write(header + info + palette + pixels)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, 'calendar_glyph.bmp'), image_and_mask(CALENDAR_GLYPH))
    write_bmp(os.path.join(here, 'calendar_arrows.bmp'), image_and_mask(MONTH_ARROWS))


if __name__ == '__main__':
    main()
