#!/usr/bin/python3
"""Writes the About sheet's picture (bitmap 2073) as a 16-colour .bmp file beside this script.

Our own drawing: a fax page leaving a tray with a few lines of text on it, over a sky band.
Needs python3-pil; run it again after changing the drawing; the .bmp file is committed.
"""
import os
import struct

from PIL import Image, ImageDraw

WIDTH, HEIGHT = 376, 270
# The standard 16-colour palette, in its usual order.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, NAVY, TEAL, SILVER, GREY, BLUE, CYAN, WHITE, YELLOW = 0, 4, 6, 7, 8, 12, 14, 15, 11


def draw():
    image = Image.new('P', (WIDTH, HEIGHT), WHITE)
    image.putpalette([c for rgb in PALETTE for c in rgb] + [0] * (768 - 48))
    d = ImageDraw.Draw(image)
    # Sky band and horizon.
    d.rectangle([0, 0, WIDTH, 150], fill=NAVY)
    for i, y in enumerate(range(150, 200, 10)):
        d.rectangle([0, y, WIDTH, y + 9], fill=[BLUE, TEAL, CYAN, SILVER, WHITE][i])
    # A sun.
    d.ellipse([290, 24, 340, 74], fill=YELLOW)
    # The machine: a body with a tray and a slot.
    d.rectangle([60, 170, 300, 240], fill=GREY, outline=BLACK)
    d.rectangle([70, 180, 160, 200], fill=BLACK)
    for k in range(3):
        for j in range(4):
            d.rectangle([180 + j * 26, 178 + k * 18, 198 + j * 26, 190 + k * 18], fill=SILVER, outline=BLACK)
    d.rectangle([40, 240, 320, 252], fill=SILVER, outline=BLACK)
    # The page leaving the machine, tilted by its steps.
    page = [(110, 40), (230, 20), (250, 170), (130, 175)]
    d.polygon(page, fill=WHITE, outline=BLACK)
    for n in range(8):
        y0 = 50 + n * 14
        d.line([(124, y0 + 4 - n), (226, y0 - 13 - n)], fill=[NAVY, GREY][n % 2], width=3)
    # Motion marks.
    for n in range(4):
        d.line([(30, 60 + n * 22), (90, 55 + n * 22)], fill=CYAN, width=2)
    return image


def write_bmp(path, image):
    pixels = image.load()
    row_bytes = (WIDTH + 1) // 2
    stride = (row_bytes + 3) & ~3
    body = bytearray()
    for y in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for x in range(0, WIDTH, 2):
            hi = pixels[x, y]
            lo = pixels[x + 1, y] if x + 1 < WIDTH else 0
            row.append((hi << 4) | lo)
        row += b'\0' * (stride - len(row))
        body += row
    palette = b''.join(struct.pack('<BBBB', b, g, r, 0) for (r, g, b) in PALETTE)
    offset = 14 + 40 + len(palette)
    header = struct.pack('<2sIHHI', b'BM', offset + len(body), 0, 0, offset)
    info = struct.pack('<IiiHHIIiiII', 40, WIDTH, HEIGHT, 1, 4, 0, len(body), 2835, 2835, 16, 16)
    with open(path, 'wb') as f:
        f.write(header + info + palette + body)


if __name__ == '__main__':
    here = os.path.dirname(os.path.abspath(__file__))
    write_bmp(os.path.join(here, 'about_graphic.bmp'), draw())
