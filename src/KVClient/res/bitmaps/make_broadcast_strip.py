#!/usr/bin/python3
"""Writes the broadcast wizard's strip bitmap (broadcast_strip.bmp) beside this script.

A navy strip with lighter bands, and a stack of three fax sheets with one arrow fanning out to
several small sheets: one document, many recipients. Run it again after changing the drawing; the
.bmp file is committed.
"""
import os
from PIL import Image, ImageDraw

W, H = 112, 280
NAVY, BAND, WHITE, GREY, BLACK, YELLOW = (0, 0, 128), (0, 0, 160), (255, 255, 255), (192, 192, 192), (0, 0, 0), (255, 255, 0)

img = Image.new("RGB", (W, H), NAVY)
d = ImageDraw.Draw(img)
for y in range(0, H, 28):
    d.rectangle([0, y, W, y + 13], fill=BAND)

def sheet(x, y, w, h):
    d.rectangle([x + 2, y + 2, x + w + 2, y + h + 2], fill=BLACK)
    d.rectangle([x, y, x + w, y + h], fill=WHITE, outline=BLACK)
    for ly in range(y + 6, y + h - 4, 6):
        d.line([x + 5, ly, x + w - 5, ly], fill=GREY)

# The document.
sheet(30, 40, 44, 58)
# The arrow down.
d.polygon([(46, 110), (58, 110), (58, 132), (68, 132), (52, 150), (36, 132), (46, 132)], fill=YELLOW)
# The recipients.
for i, (x, y) in enumerate([(12, 166), (44, 166), (76, 166), (28, 212), (60, 212)]):
    sheet(x, y, 24, 32)

img = img.convert("P", palette=Image.ADAPTIVE, colors=16)
img.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "broadcast_strip.bmp"))
