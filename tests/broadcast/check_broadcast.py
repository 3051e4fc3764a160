#!/usr/bin/python3
"""Reads the broadcast request that the wizard's run delivered (broadcast-corpus/message.eml) with
Python's own MIME parser and checks it: the subject, and one attachment per expected_NAME file,
named NAME, whose decoded bytes equal that file's bytes ("Broadcast.ini" is the list file)."""
import email
import email.policy
import os
import sys


def main(corpus):
    with open(os.path.join(corpus, "message.eml"), "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.compat32)
    failures = []
    if "Broadcast fax request" not in (message["Subject"] or ""):
        failures.append("subject: %r" % message["Subject"])
    if not message.is_multipart():
        failures.append("not multipart")
    parts = {}
    for part in message.walk():
        name = part.get_filename()
        if name:
            parts[name] = part.get_payload(decode=True)
    expected = {"Broadcast.ini": "expected_list.ini"}
    for entry in os.listdir(corpus):
        if entry.startswith("expected_") and entry != "expected_list.ini":
            expected[entry[len("expected_"):]] = entry
    for name, source in sorted(expected.items()):
        with open(os.path.join(corpus, source), "rb") as f:
            want = f.read()
        if name not in parts:
            failures.append("no part named %r (parts: %r)" % (name, sorted(parts)))
        elif parts[name] != want:
            failures.append("part %r differs:\n got  %r\n want %r" % (name, parts[name], want))
    if set(parts) - set(expected):
        failures.append("unexpected parts: %r" % sorted(set(parts) - set(expected)))
    for failure in failures:
        print("FAIL", failure)
    print("checked", sorted(parts))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
