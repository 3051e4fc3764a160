#!/usr/bin/python3
"""Reads the TIFF corpus back with libtiff's tools and PIL (through libtiff): strict decode,
the tags, and the decoded pixels against the pixel files written beside each page."""
import subprocess
import sys
from pathlib import Path

from PIL import Image

COMPRESSION = {"g4": "CCITT Group 4", "grey": "None", "rgb": "None"}
BITS = {"g4": "1", "grey": "8", "rgb": "8"}


def decode_and_tags(tif, width, height, xdpi, ydpi, kind):
    """tiffinfo -D's strict decode and the tags it reports; the failures as texts."""
    failures = []
    # tiffinfo -D decodes every strip and exits 1 on a damaged stream.
    run = subprocess.run(["tiffinfo", "-D", str(tif)], capture_output=True, text=True)
    if run.returncode != 0 or "error" in run.stderr.lower():
        failures.append(f"tiffinfo -D: rc {run.returncode} {run.stderr.strip()}")
    info = run.stdout
    wanted = [
        f"Image Width: {width} Image Length: {height}",
        f"Bits/Sample: {BITS[kind]}",
        f"Compression Scheme: {COMPRESSION[kind]}",
        f"Resolution: {xdpi}, {ydpi} pixels/inch",
    ]
    for text in wanted:
        if text not in info:
            failures.append(f"tiffinfo lacks '{text}'")
    return failures


def check(folder, line):
    name, expected, width, height, xdpi, ydpi, kind = line.split()
    tif = folder / name
    failures = decode_and_tags(tif, width, height, xdpi, ydpi, kind)
    with Image.open(tif) as image, Image.open(folder / expected) as reference:
        got = image.convert(reference.mode)
        if got.size != reference.size:
            failures.append(f"size {got.size} != {reference.size}")
        elif got.tobytes() != reference.tobytes():
            a, b = got.load(), reference.load()
            first = next((x, y) for y in range(got.height) for x in range(got.width) if a[x, y] != b[x, y])
            failures.append(f"pixels differ, first at {first}")
        if getattr(image, "n_frames", 1) != 1:
            failures.append("more than one page")
    return failures


def check_probes(folder):
    """probes.txt: a page (name, size, resolution), then places that must be black or white."""
    path = folder / "probes.txt"
    if not path.exists():
        return 0
    lines = path.read_text().splitlines()
    name, width, height, xdpi, ydpi = lines[0].split()
    failures = decode_and_tags(folder / name, width, height, xdpi, ydpi, "g4")
    with Image.open(folder / name) as image:
        pixels = image.convert("1").load()
        for line in lines[1:]:
            x, y, colour = line.split()
            if (pixels[int(x), int(y)] == 0) != (colour == "black"):
                failures.append(f"{x},{y} is not {colour}")
    print(("FAIL " if failures else "ok   ") + name + " (places)")
    for f in failures:
        print("     " + f)
    return 1 if failures else 0


def main():
    folder = Path(sys.argv[1])
    lines = (folder / "manifest.txt").read_text().splitlines()
    if not lines:
        print("empty manifest")
        return 1
    bad = 0
    for line in lines:
        failures = check(folder, line)
        print(("FAIL " if failures else "ok   ") + line.split()[0])
        for f in failures:
            print("     " + f)
        bad += bool(failures)
    bad += check_probes(folder)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
