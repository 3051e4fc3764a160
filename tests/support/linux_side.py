#!/usr/bin/python3
"""Changes a file as a Linux process, which Windows sharing does not stop (support/LinuxSide.h).
Usage: linux_side.py ACTION ARGS...; exits 0 when done, else 1 with the reason on stderr."""
import os
import sys


def overwrite(path, from_end, length, time):
    before = os.stat(path)
    with open(path, "r+b") as f:
        f.seek(before.st_size - int(from_end))
        f.write(b"X" * int(length))
    if time == "keeptime":
        os.utime(path, ns=(before.st_atime_ns, before.st_mtime_ns))


def append(path, text):
    with open(path, "ab") as f:
        f.write(text.encode("latin-1"))


ACTIONS = {
    "overwrite": overwrite,
    "append": append,
    "truncate": lambda path, size: os.truncate(path, int(size)),
    "rename": os.rename,
    "delete": os.remove,
}


def main():
    action, args = sys.argv[1], sys.argv[2:]
    try:
        ACTIONS[action](*args)
    except Exception as e:
        sys.exit("%s: %s" % (type(e).__name__, e))


main()
