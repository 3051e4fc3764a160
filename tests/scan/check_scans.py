#!/usr/bin/python3
"""Reads the scanned pages back with libtiff's tools and PIL: every page decodes strictly, bilevel
pages are Group 4 and grey or colour pages uncompressed, and the pixels equal the source image."""
import re
import subprocess
import sys
from pathlib import Path

from PIL import Image

SCHEME = {"g4": "CCITT Group 4", "none": "None"}


def unix_path(windows_path):
    if re.match(r"^[Zz]:", windows_path):
        windows_path = windows_path[2:]
    return windows_path.replace("\\", "/")


def check(folder, line):
    name, source, kind = line.split()
    tif = folder / name
    failures = []
    run = subprocess.run(["tiffinfo", "-D", str(tif)], capture_output=True, text=True)
    if run.returncode != 0 or "error" in run.stderr.lower():
        failures.append(f"tiffinfo -D: rc {run.returncode} {run.stderr.strip()}")
    if f"Compression Scheme: {SCHEME[kind]}" not in run.stdout:
        failures.append(f"compression is not {SCHEME[kind]}")
    with Image.open(tif) as image, Image.open(unix_path(source)) as reference:
        got = image.convert("RGB")
        want = reference.convert("RGB")
        if got.size != want.size:
            failures.append(f"size {got.size} != {want.size}")
        elif got.tobytes() != want.tobytes():
            failures.append("pixels differ")
    return failures


def main():
    folder = Path(unix_path(sys.argv[1]))
    lines = (folder / "manifest.txt").read_text().splitlines()
    if len(lines) != 6:
        print(f"expected 6 pages, manifest has {len(lines)}")
        return 1
    bad = 0
    for line in lines:
        failures = check(folder, line)
        print(("FAIL " if failures else "ok   ") + line)
        for f in failures:
            print("     " + f)
        bad += bool(failures)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
