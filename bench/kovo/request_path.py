#!/usr/bin/python3
"""Writes the linker scripts that group the code of Kovo's request path:
every function that one GET request runs, in Kovo and in Zefa.so, placed
together at the start of the program's text, so that a request touches one
or two blocks of text pages where it touched all of them.

    request_path.py BUILD-DIR [OUTPUT-DIR]     (OUTPUT-DIR: cmake/request_path)

Runs Kovo once under callgrind with the request measure.sh times, reads
which functions of each object ran, and writes Kovo.ld and Zefa.ld.  Each
is an INSERT script (the default linker script stays in force), one input
section a function, as -ffunction-sections names them.  A function renamed
since only loses its place: the scripts never break a link.  Run it again
after large changes to the request path and compare the page faults of
spawn_time (bench/README.md, cost per request).
"""

import os
import re
import subprocess
import sys
import tempfile

CGI_ENV = {
    "GATEWAY_INTERFACE": "CGI/1.1",
    "SERVER_PROTOCOL": "HTTP/1.1",
    "REQUEST_METHOD": "GET",
    "QUERY_STRING": "LNAME=Groucho",
    "SCRIPT_NAME": "/cgi-bin/Kovo",
    "REMOTE_ADDR": "127.0.0.1",
}

# Code outside a section of its own that the request runs: the program's
# entry and the compiler's start-up files.
START_FILES = {
    "Kovo": ["*crt1.o(.text)", "*crtbegin.o(.text)"],
    "Zefa.so": ["*crtbeginS.o(.text)"],
}

# Functions a whole run of each object must show (the last ones a request
# reaches), or the profile is taken again.
MARKERS = (("Kovo", "_ZN5CForm6UnloadEv"), ("Zefa.so", "_ZN9CZefaCtrl7EndHtmlEv"))

# A complete-object constructor or destructor is often an alias of the
# base-object one, whose section holds the code.
ALIASES = (("C1E", "C2E"), ("C1I", "C2I"), ("D1E", "D2E"), ("D0E", "D2E"))


def functions_by_object(callgrind_file):
    """{object path: set of (mangled) function names} of a callgrind file."""
    objects, functions, ran = {}, {}, {}
    current = called = None
    entry = re.compile(r"^(c?)(ob|fn)=\((\d+)\)(?: (.*))?$")
    with open(callgrind_file) as f:
        for line in f:
            m = entry.match(line.rstrip("\n"))
            if not m:
                continue
            is_call, kind, key, name = m.groups()
            names = objects if kind == "ob" else functions
            if name:
                names[key] = name
            if kind == "ob":
                if is_call:
                    called = objects[key]
                else:
                    current, called = objects[key], None
            else:
                owner = called if is_call and called else current
                ran.setdefault(owner, set()).add(functions[key])
                if not is_call:
                    called = None
    return ran


def sections(names):
    out = set()
    for name in names:
        # Unnamed code, callgrind's own entries and the static initialisers
        # (.text.startup, kept whole below) have no section to name.
        if name.startswith("0x") or " " in name or "(" in name or name.startswith("_GLOBAL__sub_I"):
            continue
        out.add(name)
        for whole, base in ALIASES:
            if whole in name:
                out.add(name.replace(whole, base))
    return sorted(out)


def script(obj, names):
    lines = [
        "/* The request path of %s, grouped before the rest of the text." % obj,
        "   Written by bench/kovo/request_path.py; do not edit. */",
        "SECTIONS",
        "{",
        "  .text.request :",
        "  {",
    ]
    lines += ["    " + s for s in START_FILES[obj]]
    lines.append("    *(.text.startup .text.startup.*)")
    lines += ["    *(.text.%s)" % s for s in sections(names)]
    lines += ["  }", "}", "INSERT BEFORE .text;", ""]
    return "\n".join(lines)


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    build = os.path.abspath(sys.argv[1])
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    out_dir = sys.argv[2] if len(sys.argv) == 3 else os.path.join(root, "cmake", "request_path")
    kovo = os.path.join(build, "bin", "Kovo")
    # Now and then callgrind names no object for most of a run's functions
    # (the module is unloaded before the profile is written): such a run is
    # taken again.
    for attempt in range(5):
        with tempfile.TemporaryDirectory() as work:
            profile = os.path.join(work, "kovo.cg")
            subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--callgrind-out-file=" + profile, kovo],
                           env=CGI_ENV, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            ran = functions_by_object(profile)
        by_object = {}
        for path, functions in ran.items():
            by_object.setdefault(os.path.basename(path), set()).update(functions)
        if all(marker in by_object.get(obj, ()) for obj, marker in MARKERS):
            break
    else:
        sys.exit("request_path.py: five runs of Kovo named too few of its functions")
    os.makedirs(out_dir, exist_ok=True)
    for obj, file_name in (("Kovo", "Kovo.ld"), ("Zefa.so", "Zefa.ld")):
        names = by_object[obj]
        with open(os.path.join(out_dir, file_name), "w") as f:
            f.write(script(obj, names))
        print("%s: %d functions" % (file_name, len(sections(names))))


if __name__ == "__main__":
    main()
