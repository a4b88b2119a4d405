#!/usr/bin/env python3
"""Checks that every folder of the tree includes only downwards.

Each source folder may include its own headers and those of the folders
LEVELS names for it (the levels below it, see docs/architecture.md); an
internal/ folder only from the folder that holds it.  tests/, bench/ and fuzz/
may include anything.  Prints every include that breaks the rule and exits
with status 1 when there is one.

    scripts/check_levels.py [ROOT]
"""

import os
import re
import sys

PLATFORM = ["platform/automation", "platform/windowing", "platform/registry", "platform/profile",
            "platform/framework", "platform/forms"]

# What each folder may include besides itself.
LEVELS = {
    "base": [],
    "foundation": ["base"],
    "cgi": ["foundation", "base"],
    "graphics": ["cgi", "foundation", "base"],
    "platform/automation": ["base"],
    "platform/windowing": ["platform/automation", "base"],
    "platform/registry": ["base"],
    "platform/profile": ["base"],
    "platform/fltk": ["platform/windowing", "platform/automation", "base"],
    "platform/framework": ["platform/automation", "platform/windowing", "platform/registry", "base"],
    "platform/forms": ["platform/framework", "platform/automation", "platform/windowing",
                       "platform/registry", "base"],
    "resources": ["platform/windowing", "platform/automation", "base"],
    "control": ["resources", "graphics", "cgi", "foundation", "base"] + PLATFORM,
    "pages": ["control", "resources", "base"] + PLATFORM,
    "sample": ["control", "base"] + PLATFORM,
    "tools": ["control", "resources", "cgi", "foundation", "base", "platform/fltk"] + PLATFORM,
}
UNCHECKED = ("tests", "bench", "fuzz")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def owner(path):
    """The LEVELS folder a file or included header belongs to, or None."""
    best = None
    for folder in LEVELS:
        if path.startswith(folder + "/") and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    faults = []
    for folder in LEVELS:
        top = os.path.join(root, folder)
        for directory, subdirs, files in os.walk(top):
            subdirs[:] = [d for d in subdirs if os.path.relpath(os.path.join(directory, d), root) not in LEVELS]
            for name in files:
                if not name.endswith((".h", ".cpp", ".c", ".in")):
                    continue
                source = os.path.relpath(os.path.join(directory, name), root)
                with open(os.path.join(root, source), encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m or "/" not in m.group(1):
                            continue
                        header = m.group(1)
                        target = owner(header)
                        allowed = target == folder or target in LEVELS[folder]
                        if header.startswith(UNCHECKED):
                            allowed = False
                        inner = re.match(r"(.*)/internal/", header)
                        if inner and not source.startswith(inner.group(1) + "/"):
                            allowed = False
                        if target is None and not header.startswith(UNCHECKED):
                            allowed = True  # a generated or system header in quotes
                        if not allowed:
                            faults.append("%s:%d: includes %s" % (source, number, header))
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
