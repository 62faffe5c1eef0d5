"""Reads mbox files back with Python's mailbox module and compares every message with what
the test expects: python3 mbox_readback.py EXPECTED.json MBOX...

EXPECTED.json is a list of messages in the order the files hold them, each an object with
the headers that must be there (decoded), the headers that must not, and the body. Prints one
line per difference and exits 1 when there is any."""

import email.header
import json
import mailbox
import re
import sys


def decoded(value):
    return str(email.header.make_header(email.header.decode_header(value)))


def main():
    expected = json.load(open(sys.argv[1], encoding="utf-8"))
    found = []
    for path in sys.argv[2:]:
        found.extend(mailbox.mbox(path, create=False))
    problems = []
    if len(found) != len(expected):
        problems.append("%d messages, %d expected" % (len(found), len(expected)))
    for number, (message, want) in enumerate(zip(found, expected), 1):
        for name, value in want["headers"].items():
            got = message[name]
            if got is None or decoded(got) != value:
                problems.append("message %d: %s is %r, not %r" % (number, name, got and decoded(got), value))
        for name in want.get("absent", []):
            if message[name] is not None:
                problems.append("message %d: %s is there: %r" % (number, name, message[name]))
        charset = message.get_content_charset()
        body = message.get_payload(decode=True).decode(charset or "ascii")
        # mboxrd: a ">From " line of the file is one ">" deeper than the message's line.
        body = re.sub(r"(?m)^>(>*From )", r"\1", body)
        if body != want["body"]:
            problems.append("message %d: body %r, not %r" % (number, body, want["body"]))
        if "from_line" in want and message.get_from() != want["from_line"]:
            problems.append("message %d: From line %r, not %r" % (number, message.get_from(), want["from_line"]))
    for problem in problems[:20]:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
