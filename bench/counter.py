#!/usr/bin/env python3
"""The plain way to count a page's words: strip tags with a regular expression, lower-case,
count with collections.Counter. bench/compare times it beside tallymere-cli count.

Usage: bench/counter.py PAGE
"""
import collections
import re
import sys


def main():
    with open(sys.argv[1], "rb") as f:
        text = f.read().decode("latin-1")
    text = re.sub(r"<[^>]*>", " ", text)
    counts = collections.Counter(re.findall(r"\w+", text.lower()))
    out = sys.stdout
    for word, count in counts.most_common():
        out.write(f"{word}\t{count}\n")


if __name__ == "__main__":
    main()
