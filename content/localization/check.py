#!/usr/bin/env python3
"""Checks the localisation table before it is uploaded to the backend.

Usage: check.py [texts.csv] [required_keys.txt]
Both paths default to the files next to this script. Exits 0 when the table
passes, 1 when it has problems (each one printed), 2 when a file is missing.
"""
import csv
import io
import os
import re
import sys

HEADER = ["KEY", "English", "Portuguese-BR", "Espanol-ES", "Russian", "German"]

# Inline markup the interface toolkit understands: a colour push of eight hex
# digits, the colour pop, and bold on/off. Anything else in brackets is almost
# certainly a typo that would show up on screen verbatim.
MARKUP = re.compile(r"\[(?:[0-9A-Fa-f]{8}|-|b|/b)\]")
BRACKETED = re.compile(r"\[[^\[\]]*\]")
PLACEHOLDER = re.compile(r"\{\d+\}")


def check_markup(text):
    """Returns a problem description, or None when the markup is balanced."""
    for tag in BRACKETED.findall(text):
        if not MARKUP.fullmatch(tag):
            return "unknown markup " + tag
    colours = 0
    bold = 0
    for tag in MARKUP.findall(text):
        if tag == "[-]":
            colours -= 1
        elif tag == "[b]":
            bold += 1
        elif tag == "[/b]":
            bold -= 1
        else:
            colours += 1
        if colours < 0 or bold < 0:
            return "markup closed before it was opened"
    if colours != 0 or bold != 0:
        return "unbalanced markup"
    return None


def check(texts_path, required_path):
    problems = []

    with open(texts_path, "rb") as f:
        raw = f.read()
    if raw.startswith(b"\xef\xbb\xbf"):
        problems.append("file starts with a byte-order mark")
        raw = raw[3:]
    if b"\r" in raw:
        problems.append("file contains carriage returns; lines must end with \\n only")
    try:
        content = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        return ["file is not valid UTF-8: %s" % e], 0
    if content and not content.endswith("\n"):
        problems.append("last line does not end with \\n")

    try:
        rows = list(csv.reader(io.StringIO(content, newline=""), strict=True))
    except csv.Error as e:
        return problems + ["CSV parse error: %s" % e], 0

    if not rows:
        return problems + ["file is empty"], 0
    if rows[0] != HEADER:
        problems.append("header is %r, expected %r" % (rows[0], HEADER))

    seen = {}
    for line_no, row in enumerate(rows[1:], start=2):
        if len(row) != len(HEADER):
            problems.append("row %d: %d fields, expected %d" % (line_no, len(row), len(HEADER)))
            continue
        key = row[0]
        if not key.strip():
            problems.append("row %d: empty key" % line_no)
            continue
        if key != key.strip():
            problems.append("row %d: key %r has surrounding blanks" % (line_no, key))
        if key in seen:
            problems.append("row %d: duplicate key %r (first on row %d)" % (line_no, key, seen[key]))
        else:
            seen[key] = line_no
        english_placeholders = sorted(PLACEHOLDER.findall(row[1]))
        for column, text in zip(HEADER[1:], row[1:]):
            if not text.strip():
                problems.append("row %d (%s): empty %s text" % (line_no, key, column))
                continue
            issue = check_markup(text)
            if issue:
                problems.append("row %d (%s): %s in %s" % (line_no, key, issue, column))
            # Code fills placeholders by position; every language must offer
            # the same ones or the formatted text loses or garbles a value.
            if sorted(PLACEHOLDER.findall(text)) != english_placeholders:
                problems.append("row %d (%s): placeholders in %s differ from English"
                                % (line_no, key, column))

    with open(required_path, encoding="utf-8") as f:
        required = [line.strip() for line in f if line.strip()]
    for key in required:
        if key not in seen:
            problems.append("required key %r is missing" % key)

    return problems, len(seen)


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    texts_path = argv[1] if len(argv) > 1 else os.path.join(here, "texts.csv")
    required_path = argv[2] if len(argv) > 2 else os.path.join(here, "required_keys.txt")
    for path in (texts_path, required_path):
        if not os.path.isfile(path):
            print("missing file: " + path)
            return 2
    problems, keys = check(texts_path, required_path)
    for p in problems:
        print(p)
    if problems:
        print("FAILED: %d problem(s)" % len(problems))
        return 1
    print("OK: %d keys" % keys)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
