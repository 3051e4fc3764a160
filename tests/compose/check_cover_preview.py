#!/usr/bin/python3
"""Reads the client's cover preview back natively: tiffinfo's strict decode and tags, then PIL's
pixels (through libtiff) at the places and in the field boxes the manifest names, and the whole
page against the expected page."""
import sys
from pathlib import Path

from PIL import Image

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / "cover"))
from check_tiffs import decode_and_tags  # noqa: E402


def ink_width(pixels, left, top, right, bottom):
    xs = [x for y in range(top, bottom) for x in range(left, right) if pixels[x, y] == 0]
    return max(xs) - min(xs) + 1 if xs else 0


def main():
    folder = Path(sys.argv[1])
    lines = (folder / "manifest.txt").read_text().splitlines()
    if not lines or not lines[0].startswith("page "):
        print("no page in the manifest")
        return 1
    _, name, expected, width, height, xdpi, ydpi = lines[0].split()
    failures = decode_and_tags(folder / name, width, height, xdpi, ydpi, "g4")
    with Image.open(folder / name) as image, Image.open(folder / expected) as reference:
        if getattr(image, "n_frames", 1) != 1:
            failures.append("more than one page")
        page = image.convert("1")
        pixels = page.load()
        for line in lines[1:]:
            word = line.split(maxsplit=7)
            if word[0] in ("black", "white"):
                x, y = int(word[1]), int(word[2])
                if (pixels[x, y] == 0) != (word[0] == "black"):
                    failures.append(f"{x},{y} is not {word[0]}")
            elif word[0] == "ink":
                left, top, right, bottom, low, high = map(int, word[1:7])
                got = ink_width(pixels, left, top, right, bottom)
                if not low <= got <= high:
                    failures.append(f"{word[7]}: ink {got} pixels wide, not within {low}-{high}")
        want = reference.convert("1")
        if want.size != page.size:
            failures.append(f"size {page.size} != {want.size}")
        elif want.tobytes() != page.tobytes():
            a, b = page.load(), want.load()
            first = next((x, y) for y in range(page.height) for x in range(page.width) if a[x, y] != b[x, y])
            failures.append(f"pixels differ from the expected page, first at {first}")
    for f in failures:
        print("FAIL " + f)
    print("ok" if not failures else f"{len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
