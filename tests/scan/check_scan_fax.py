#!/usr/bin/python3
"""Reads the scanned fax that reached the pickup folder with Python's email parser: its
attachment parts in order must be the expected ones; TIFF parts must decode strictly (tiffinfo -D),
with the expected compression, to the pixels of the source image (PIL); other files must be
byte for byte the file handed over.

expect.txt, one line a part (after the text part):
    tiff SOURCE.bmp g4|none
    file NAME SOURCEPATH      (NAME may hold blanks; SOURCEPATH is the last field)
"""
import email
import email.policy
import re
import subprocess
import sys
import tempfile
from pathlib import Path

from PIL import Image

SCHEME = {"g4": "CCITT Group 4", "none": "None"}


def unix_path(windows_path):
    windows_path = windows_path.encode("utf-8", "surrogateescape").decode("cp932")
    if re.match(r"^[Zz]:", windows_path):
        windows_path = windows_path[2:]
    return windows_path.replace("\\", "/")


def main():
    folder = Path(unix_path(sys.argv[1]))
    message = email.message_from_bytes((folder / "fax.msg").read_bytes(), policy=email.policy.compat32)
    parts = [p for p in message.walk() if not p.is_multipart()][1:]
    expected = (folder / "expect.txt").read_text(encoding="utf-8", errors="surrogateescape").splitlines()
    failures = []
    if len(parts) != len(expected):
        failures.append(f"{len(parts)} parts after the text, expected {len(expected)}: "
                        + ", ".join(str(p.get_filename()) for p in parts))
    for part, line in zip(parts, expected):
        kind, rest = line.split(" ", 1)
        data = part.get_payload(decode=True)
        name = part.get_filename() or ""
        if kind == "tiff":
            source, scheme = rest.rsplit(" ", 1)
            if not name.upper().endswith(".TIF"):
                failures.append(f"part {name} is not a TIF")
            with tempfile.NamedTemporaryFile(suffix=".tif") as tif:
                tif.write(data)
                tif.flush()
                run = subprocess.run(["tiffinfo", "-D", tif.name], capture_output=True, text=True)
                if run.returncode != 0:
                    failures.append(f"{name}: tiffinfo -D rc {run.returncode} {run.stderr.strip()}")
                if f"Compression Scheme: {SCHEME[scheme]}" not in run.stdout:
                    failures.append(f"{name}: compression is not {SCHEME[scheme]}")
                with Image.open(tif.name) as got, Image.open(unix_path(source)) as want:
                    if got.size != want.size or got.convert("RGB").tobytes() != want.convert("RGB").tobytes():
                        failures.append(f"{name}: pixels differ from {source}")
        else:
            wanted_name, source = rest.rsplit(" ", 1)
            if name != wanted_name:
                failures.append(f"part named {name!r}, expected {wanted_name!r}")
            if data != Path(unix_path(source)).read_bytes():
                failures.append(f"{name}: bytes differ from {source}")
        print(("ok   " if not failures else "...  ") + line)
    for f in failures:
        print("FAIL " + f)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
