#!/usr/bin/env python3
"""The POST bodies of the request measurements: distinct fields
f1=v1&f2=v2&... of exactly SIZE bytes (the last value padded), and the name
of a field a few before the end for the program to look up.

    bench/request/bodies.py PATH SIZE     writes the body, prints the name

measure.sh runs it; scale.py imports distinct_fields.
"""
import sys


def distinct_fields(size):
    parts, length, i = [], 0, 1
    while True:
        token = "f%d=v%d" % (i, i)
        if length + len(token) + 1 + 16 > size:
            break
        parts.append(token)
        length += len(token) + 1
        i += 1
    last = "f%d=v" % i
    parts.append(last + "x" * (size - length - len(last)))
    body = "&".join(parts)
    assert len(body) == size
    return body.encode(), "f%d" % (i - 10)


if __name__ == "__main__":
    body, wanted = distinct_fields(int(sys.argv[2]))
    with open(sys.argv[1], "wb") as out:
        out.write(body)
    print(wanted)
