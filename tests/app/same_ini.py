#!/usr/bin/python3
"""Exits 0 when two INI files hold the same sections, keys and values as Python's configparser
reads them (strict: a repeated section or key is an error), 1 with the differences otherwise, 2
when a file is not a clean INI file. The client writes its INI file in code page 932."""
import configparser
import sys


def read(path):
    parser = configparser.ConfigParser(strict=True, interpolation=None, delimiters=("=",))
    parser.optionxform = str
    with open(path, encoding="cp932") as f:
        parser.read_file(f)
    return {name: dict(parser[name]) for name in parser.sections()}


def main(before_path, after_path):
    try:
        before, after = read(before_path), read(after_path)
    except (configparser.Error, OSError, UnicodeDecodeError) as error:
        print("not a clean INI file: %s" % error)
        return 2
    if before == after:
        return 0
    for section in sorted(set(before) | set(after)):
        old, new = before.get(section, {}), after.get(section, {})
        for key in sorted(set(old) | set(new)):
            if old.get(key) != new.get(key):
                print("[%s] %s: %r -> %r" % (section, key, old.get(key), new.get(key)))
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
