#!/usr/bin/python3
"""Writes COUNT seeded fax-like bilevel pages (1728 x 2156: lines of text, boxes, rules) as PBM
for our writer and as uncompressed TIFF for tiffcp. Usage: make_pages.py FOLDER COUNT"""
import random
import sys
from pathlib import Path

from PIL import Image, ImageDraw


def page(seed):
    rnd = random.Random(seed)
    image = Image.new("1", (1728, 2156), 1)
    draw = ImageDraw.Draw(image)
    y = 120
    while y < 2000:
        kind = rnd.random()
        if kind < 0.7:
            text = " ".join("".join(rnd.choice("abcdefghijklmnopqrstuvwxyz") for _ in range(rnd.randint(2, 9)))
                            for _ in range(rnd.randint(4, 14)))
            draw.text((100, y), text, fill=0)
            y += 28
        elif kind < 0.85:
            draw.rectangle((rnd.randint(100, 800), y, rnd.randint(900, 1600), y + rnd.randint(20, 120)), outline=0,
                           width=rnd.randint(1, 4))
            y += 140
        else:
            draw.line((100, y, 1620, y), fill=0, width=rnd.randint(1, 6))
            y += 20
    return image


def main():
    folder, count = Path(sys.argv[1]), int(sys.argv[2])
    folder.mkdir(parents=True, exist_ok=True)
    for i in range(count):
        pbm, tif = folder / f"page{i}.pbm", folder / f"page{i}.tif"
        if pbm.exists() and tif.exists():
            continue
        image = page(i)
        image.save(pbm)
        image.save(tif, compression="raw")


if __name__ == "__main__":
    main()
