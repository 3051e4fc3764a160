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


def touch(path, which):
    """Sets the last-access (a) or last-write (m) time to an hour ago, no byte changed."""
    before = os.stat(path)
    hour = 3600 * 10**9
    times = {"a": (before.st_atime_ns - hour, before.st_mtime_ns), "m": (before.st_atime_ns, before.st_mtime_ns - hour)}
    os.utime(path, ns=times[which])


ACTIONS = {
    "chmod": lambda path, mode: os.chmod(path, int(mode, 8)),
    "touch": touch,
    "link": os.link,
    "xattr": lambda path, name: os.setxattr(path, name, b"tolvane"),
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
