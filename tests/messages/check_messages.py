#!/usr/bin/python3
"""Reads the message files that the corpus writer left, with Python's own MIME parser, and checks
them against the expectations written beside them.

The corpus folder holds one folder per case. Each case's queue folder holds its message files and
expect.txt, one statement a line:
    message NAME               the next statements are about this message file
    header NAME: VALUE         the header field has exactly this value
    deliver ADDRESS            the next X-Pellinor-Deliver-To value, in order
    single                     the message is not multipart and has no body
    part TYPE NAME DISP SOURCE a further MIME part, in order: content type, the name parameter
                               ("-" for none), the disposition ("-" for none), and for a base64
                               part the Windows path of the file it must decode to
    textline LINE              the text part holds this line
    notextline LINE            the text part has no such line
    linecount N PREFIX         the text part holds exactly N lines that begin with PREFIX
    nofile NAME                no such file in the folder
Every message file in the folder must be named by a "message" statement.
"""
import base64
import email
import email.policy
import os
import re
import sys

BOUNDARY = "Pellinor_Part_Break"


def unix_path(windows_path):
    # The expectations hold the program's code page 932 bytes; Wine stores names as Unicode.
    windows_path = windows_path.encode("utf-8", "surrogateescape").decode("cp932")
    if re.match(r"^[Zz]:", windows_path):
        windows_path = windows_path[2:]
    return windows_path.replace("\\", "/")


def decode_name(raw):
    # Header values arrive as surrogate-escaped text for 8-bit (code page 932) bytes.
    return raw.encode("utf-8", "surrogateescape") if isinstance(raw, str) else raw


def raw_name_param(part):
    # The name parameter as the bytes stand in the file (get_param would decode 8-bit bytes).
    raw = next((v for k, v in part.raw_items() if k.lower() == "content-type"), "")
    found = re.search(r'name="([^"]*)"', raw)
    return found.group(1) if found else None


class Failure(Exception):
    pass


def check(cond, what):
    if not cond:
        raise Failure(what)


def check_line_ends(data):
    check(data.endswith(b"\r\n") or data == b"", "file does not end with CR LF")
    bare_lf = re.search(rb"(?<!\r)\n", data)
    check(bare_lf is None, "bare LF at byte %d" % (bare_lf.start() if bare_lf else 0))
    bare_cr = re.search(rb"\r(?!\n)", data)
    check(bare_cr is None, "bare CR at byte %d" % (bare_cr.start() if bare_cr else 0))


def check_base64_body(part, source, label):
    payload = part.get_payload(decode=False)
    raw = payload.encode("ascii", "surrogateescape") if isinstance(payload, str) else payload
    lines = raw.split(b"\r\n") if b"\r\n" in raw else raw.split(b"\n")
    if lines and lines[-1] == b"":
        lines.pop()
    for i, line in enumerate(lines):
        check(re.fullmatch(rb"[A-Za-z0-9+/=]*", line) is not None, "%s: line %d is not base64" % (label, i + 1))
        if i < len(lines) - 1:
            check(len(line) == 60, "%s: line %d has %d characters, not 60" % (label, i + 1, len(line)))
        else:
            check(0 < len(line) <= 60, "%s: last line has %d characters" % (label, len(line)))
    with open(unix_path(source), "rb") as f:
        expected = f.read()
    got = part.get_payload(decode=True) or b""
    check(got == expected, "%s: decoded %d bytes differ from the %d bytes of %s" % (label, len(got), len(expected), source))
    encoded = base64.b64encode(expected)
    canonical = [encoded[i:i + 60] for i in range(0, len(encoded), 60)]
    check(lines == canonical, "%s: the body is not the standard base64 of the file in 60-character lines" % label)


def check_message(folder, name, wanted_msg):
    with open(os.path.join(folder, name), "rb") as f:
        data = f.read()
    check_line_ends(data)
    msg = email.message_from_bytes(data, policy=email.policy.compat32)
    check(not msg.defects, "%s: parser defects %r" % (name, msg.defects))
    for field, value in wanted_msg["headers"]:
        got = msg.get_all(field)
        check(got is not None and len(got) == 1, "%s: header %s present %s times" % (name, field, len(got or [])))
        check(decode_name(got[0]) == decode_name(value), "%s: %s is %r, not %r" % (name, field, got[0], value))
    delivered = msg.get_all("X-Pellinor-Deliver-To") or []
    check([decode_name(d) for d in delivered] == [decode_name(d) for d in wanted_msg["deliver"]],
          "%s: delivery lines %r, not %r" % (name, delivered, wanted_msg["deliver"]))
    if wanted_msg["single"]:
        check(not msg.is_multipart(), "%s: is multipart" % name)
        check(data.endswith(b"\r\n\r\n") and data.count(b"\r\n\r\n") == 1, "%s: has a body" % name)
        return
    check(msg.is_multipart(), "%s: not multipart" % name)
    check(msg.get_content_type() == "multipart/mixed", "%s: type %s" % (name, msg.get_content_type()))
    check(msg.get_boundary() == BOUNDARY, "%s: boundary %r" % (name, msg.get_boundary()))
    check(data.endswith(b"\r\n--" + BOUNDARY.encode() + b"--\r\n"), "%s: no closing boundary at the end" % name)
    parts = msg.get_payload()
    check(len(parts) == len(wanted_msg["parts"]), "%s: %d parts, expected %d: %r" % (
        name, len(parts), len(wanted_msg["parts"]), [p.get_content_type() for p in parts]))
    for index, (part, (ctype, pname, disp, source)) in enumerate(zip(parts, wanted_msg["parts"])):
        label = "%s part %d" % (name, index + 1)
        check(part.get_content_type() == ctype, "%s: type %s, not %s" % (label, part.get_content_type(), ctype))
        got_name = raw_name_param(part)
        check(decode_name(got_name or "-") == decode_name(pname), "%s: name %r, not %r" % (label, got_name, pname))
        got_disp = part.get("Content-Disposition", "-")
        check(got_disp == disp, "%s: disposition %r, not %r" % (label, got_disp, disp))
        if source != "-":
            check(part.get("Content-Transfer-Encoding") == "base64", "%s: not base64" % label)
            check_base64_body(part, source, label)
        elif ctype == "text/plain":
            text = part.get_payload(decode=False)
            text = text.encode("ascii", "surrogateescape") if isinstance(text, str) else text
            lines = text.replace(b"\r\n", b"\n").split(b"\n")
            for wanted in wanted_msg["textlines"]:
                check(decode_name(wanted) in lines, "%s: no text line %r" % (label, wanted))
            for unwanted in wanted_msg["notextlines"]:
                check(decode_name(unwanted) not in lines, "%s: unwanted text line %r" % (label, unwanted))
            for count, prefix in wanted_msg["linecounts"]:
                found = [line for line in lines if line.startswith(decode_name(prefix))]
                check(len(found) == count, "%s: %d lines begin with %r, not %d: %r" % (label, len(found), prefix,
                                                                                         count, found))


def parse_expectations(path):
    messages, absent = {}, []
    current = None
    with open(path, "rb") as f:
        for raw in f.read().decode("utf-8", "surrogateescape").splitlines():
            if not raw.strip():
                continue
            word, _, rest = raw.partition(" ")
            if word == "message":
                current = messages.setdefault(rest, {"headers": [], "deliver": [], "parts": [],
                                                     "textlines": [], "notextlines": [], "linecounts": [],
                                                     "single": False})
            elif word == "nofile":
                absent.append(rest)
            elif word == "header":
                field, _, value = rest.partition(": ")
                current["headers"].append((field, value))
            elif word == "deliver":
                current["deliver"].append(rest)
            elif word == "single":
                current["single"] = True
            elif word == "part":
                fields = rest.split(" ", 3)
                current["parts"].append(tuple(f.replace("\x01", " ") for f in fields))
            elif word == "textline":
                current["textlines"].append(rest)
            elif word == "notextline":
                current["notextlines"].append(rest)
            elif word == "linecount":
                count, _, prefix = rest.partition(" ")
                current["linecounts"].append((int(count), prefix))
            else:
                raise Failure("unknown statement %r in %s" % (raw, path))
    return messages, absent


def main(corpus):
    cases = sorted(d for d in os.listdir(corpus) if os.path.isdir(os.path.join(corpus, d)))
    if not cases:
        print("no cases in %s" % corpus)
        return 1
    failures = 0
    for case in cases:
        folder = os.path.join(corpus, case, "queue")
        try:
            leftovers = [n for n in os.listdir(folder) if n.upper().endswith((".LCK", ".TMP"))]
            check(not leftovers, "lock or work files left: %r" % leftovers)
            messages, absent = parse_expectations(os.path.join(folder, "expect.txt"))
            present = sorted(n for n in os.listdir(folder) if n.upper().endswith(".MSG"))
            check(present == sorted(messages), "message files %r, expected %r" % (present, sorted(messages)))
            for name in absent:
                check(not os.path.exists(os.path.join(folder, name)), "%s exists" % name)
            for name, wanted_msg in sorted(messages.items()):
                check_message(folder, name, wanted_msg)
            print("ok   %s (%d messages)" % (case, len(messages)))
        except (Failure, OSError) as e:
            failures += 1
            print("FAIL %s: %s" % (case, e))
    print("%d of %d cases passed" % (len(cases) - failures, len(cases)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
