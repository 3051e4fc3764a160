#!/usr/bin/python3
"""Reads the broadcast list files that ListFileCorpus.cpp wrote (broadcast-list-corpus/NAME.ini)
with Python's configparser (strict: a repeated section or key is an error) and the broadcast request
built from one of them with Python's email parser, and checks them against the values written out
below: two sections, the recipients in order, each hostile value on its own key."""
import configparser
import email
import email.policy
import os
import sys

RECIPIENTS = {
    "bare_cr": ["5551001", "[FaxParms]", "Image=C:\\secret\\secret.txt", "5551002"],
    "cr_only": ["55510%d" % (10 + i) for i in range(1, 33)],
    "mixed": ["a", "b", "c", "d", "e"],
    "values": ["555-0100"],
}

FAXPARMS = {
    "bare_cr": {"Priority": "80", "BillingCode": "<Default>"},
    "cr_only": {"Priority": "80", "BillingCode": "<Default>"},
    "mixed": {"Priority": "80", "BillingCode": "<Default>"},
    "values": {
        "Image": None,  # the corpus's own folder, then "\doc.tif Injected=1"
        "CoverPage": "plain.cpe  [Recipients]  98=injected",
        "LastFaxSubject": "Hello  Bcc: victim@evil.test",
        "LastComments": "one%etwo",
        "SendersName": "Ann  [FaxParms]  Image=C:\\windows\\win.ini",
        "SendersEmail": "ann@example.com  [Recipients]  99=injected",
        "Priority": "80",
        "BillingCode": "B-7 X=1",
    },
}

HEADER_FIELDS = ["Received", "Date", "To", "From", "Subject", "Message-ID", "Mime-Version", "Content-Type",
                 "X-Pellinor-Deliver-To"]


def parse(text):
    parser = configparser.ConfigParser(strict=True, interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read_string(text)
    return parser


def check_list(name, text):
    failures = []
    try:
        parser = parse(text)
    except configparser.Error as error:
        return ["not a clean INI file: %s" % error]
    if parser.sections() != ["FaxParms", "Recipients"]:
        failures.append("sections %r" % parser.sections())
        return failures
    want = RECIPIENTS[name]
    keys = ["CurrentIndex"] + [str(i) for i in range(1, len(want) + 1)] + ["TotalRecipients"]
    section = parser["Recipients"]
    if list(section.keys()) != keys:
        failures.append("recipient keys %r" % list(section.keys()))
    got = [section.get(str(i)) for i in range(1, len(want) + 1)]
    if got != want:
        failures.append("recipients %r, want %r" % (got, want))
    if section.get("CurrentIndex") != "1" or section.get("TotalRecipients") != str(len(want)):
        failures.append("index %r total %r" % (section.get("CurrentIndex"), section.get("TotalRecipients")))
    parms = dict(parser["FaxParms"])
    wanted = FAXPARMS[name]
    if list(parms.keys()) != list(wanted.keys()):
        failures.append("FaxParms keys %r" % list(parms.keys()))
    for key, value in wanted.items():
        if key == "Image":
            if not (parms.get(key) or "").endswith("\\doc.tif Injected=1"):
                failures.append("Image %r" % parms.get(key))
        elif parms.get(key) != value:
            failures.append("%s %r, want %r" % (key, parms.get(key), value))
    return failures


def check_request(folder):
    with open(os.path.join(folder, "request.eml"), "rb") as f:
        message = email.message_from_binary_file(f, policy=email.policy.compat32)
    failures = []
    if message.keys() != HEADER_FIELDS:
        failures.append("header fields %r" % message.keys())
    if message["Subject"] != "Broadcast fax request":
        failures.append("subject %r" % message["Subject"])
    parts = [(part.get_filename(), part.get_payload(decode=True)) for part in message.walk() if part.get_filename()]
    with open(os.path.join(folder, "values.ini"), "rb") as f:
        list_bytes = f.read()
    if parts != [("Broadcast.ini", list_bytes)]:
        failures.append("parts %r" % [name for name, _ in parts])
    for name, payload in parts:
        try:
            if parse(payload.decode("latin-1")).sections() != ["FaxParms", "Recipients"]:
                failures.append("the attached list's sections")
        except configparser.Error as error:
            failures.append("the attached list: %s" % error)
    return failures


def main(folder):
    failed = False
    for name in sorted(RECIPIENTS):
        path = os.path.join(folder, name + ".ini")
        if not os.path.exists(path):
            print("FAIL", name, "missing")
            failed = True
            continue
        with open(path, "rb") as f:
            text = f.read().decode("latin-1")
        for failure in check_list(name, text):
            print("FAIL", name, failure)
            failed = True
        print(name, "checked")
    for failure in check_request(folder):
        print("FAIL request", failure)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
