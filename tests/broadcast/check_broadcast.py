#!/usr/bin/python3
"""Reads the broadcast requests that the wizard's runs delivered (broadcast-corpus/CASE/message.eml,
one folder per case named on the command line) with Python's own MIME parser and checks each: the
subject, and one attachment per expected_NAME file of its folder, named NAME, whose decoded bytes
equal that file's bytes ("Broadcast.ini" is the list file); no other attachment."""
import email
import email.policy
import os
import sys


def check(folder):
    failures = []
    if not os.path.exists(os.path.join(folder, "message.eml")):
        return ["no message.eml"]
    with open(os.path.join(folder, "message.eml"), "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.compat32)
    if "Broadcast fax request" not in (message["Subject"] or ""):
        failures.append("subject: %r" % message["Subject"])
    if not message.is_multipart():
        failures.append("not multipart")
    parts = {}
    for part in message.walk():
        name = part.get_filename()
        if name:
            if name in parts:
                failures.append("two parts named %r" % name)
            parts[name] = part.get_payload(decode=True)
    expected = {"Broadcast.ini": "expected_list.ini"}
    for entry in os.listdir(folder):
        if entry.startswith("expected_") and entry != "expected_list.ini":
            expected[entry[len("expected_"):]] = entry
    for name, source in sorted(expected.items()):
        with open(os.path.join(folder, source), "rb") as f:
            want = f.read()
        if name not in parts:
            failures.append("no part named %r (parts: %r)" % (name, sorted(parts)))
        elif parts[name] != want:
            failures.append("part %r differs:\n got  %r\n want %r" % (name, parts[name], want))
    if set(parts) - set(expected):
        failures.append("unexpected parts: %r" % sorted(set(parts) - set(expected)))
    print(os.path.basename(folder), "checked", sorted(parts))
    return failures


def main(corpus, cases):
    failed = False
    for case in cases:
        for failure in check(os.path.join(corpus, case)):
            print("FAIL", case, failure)
            failed = True
    return 1 if failed or not cases else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2:]))
