"""Reads mbox files back as mail programs do and compares every message with what the test
expects: python3 mbox_readback.py EXPECTED.json MBOX...

Each message is parsed by Python's email package with its standard policy, and every defect it
reports (in the message or in any header) is a problem. EXPECTED.json is a list of messages in
the order the files hold them, each an object with the headers that must be there (decoded),
the headers that must not, the body, and optionally the From line; or a number, when only the
count of messages is known. Prints one line per difference and exits 1 when there is any."""

import email
import email.parser
import email.policy
import json
import mailbox
import re
import sys


def read(paths):
    # The headers are read with the standard policy, which is what reports their defects; the
    # body as the compatible policy reads it, which is as strict about it and far quicker.
    headers = email.parser.BytesHeaderParser(policy=email.policy.default)
    for path in paths:
        box = mailbox.mbox(path, create=False)
        for key in box.keys():
            raw = box.get_bytes(key)
            yield headers.parsebytes(raw), email.message_from_bytes(raw), box.get_message(key).get_from()


def defects(head, whole):
    found = [type(d).__name__ for d in head.defects + whole.defects]
    for name, value in head.items():
        found.extend("%s: %s" % (name, type(d).__name__) for d in value.defects)
    return found


def main():
    expected = json.load(open(sys.argv[1], encoding="utf-8"))
    found = list(read(sys.argv[2:]))
    count = expected if isinstance(expected, int) else len(expected)
    problems = []
    if len(found) != count:
        problems.append("%d messages, %d expected" % (len(found), count))
    for number, (head, whole, _) in enumerate(found, 1):
        for defect in defects(head, whole):
            problems.append("message %d: defect %s" % (number, defect))
    if isinstance(expected, int):
        expected = []
    for number, ((message, whole, from_line), want) in enumerate(zip(found, expected), 1):
        for name, value in want["headers"].items():
            got = message[name]
            if got is None or str(got) != value:
                problems.append("message %d: %s is %r, not %r" % (number, name, got and str(got), value))
        for name in want.get("absent", []):
            if message[name] is not None:
                problems.append("message %d: %s is there: %r" % (number, name, str(message[name])))
        body = whole.get_payload(decode=True).decode(whole.get_content_charset() or "ascii")
        # mboxrd: a ">From " line of the file is one ">" deeper than the message's line.
        if message["Content-Transfer-Encoding"] != "quoted-printable":
            body = re.sub(r"(?m)^>(>*From )", r"\1", body)
        if body != want["body"]:
            problems.append("message %d: body %r, not %r" % (number, body, want["body"]))
        if "from_line" in want and from_line != want["from_line"]:
            problems.append("message %d: From line %r, not %r" % (number, from_line, want["from_line"]))
    for problem in problems[:20]:
        print(problem)
    if len(problems) > 20:
        print("... %d problems in all" % len(problems))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
