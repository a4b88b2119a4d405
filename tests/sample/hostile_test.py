#!/usr/bin/python3
"""Kovo, zefa-host and zefa-regsvr against hostile clients and unlucky
operators: names computed to collide in the field index, requests too large
for the engine or the machine, registries and form files nested 200,000
levels deep, a module file cut short or replaced by a FIFO, a folder given as
a script.  Each program must answer, refuse with its reason or pass by what
is broken, never crash or hang; an ordinary request keeps its page.

    hostile_test.py BINDIR [plain|sanitized]

A sanitized build cannot run under a small address-space limit (the
sanitizer's shadow memory needs a large one): the out-of-memory case is
left out there; the engine's tests run it in the other build.

The programs run from a copy of an installed tree (bin/ and etc/zefa/) in a
scratch folder, with nothing but the CGI variables in their environment.
"""

import os
import resource
import shutil
import subprocess
import struct
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import kovo_expected  # noqa: E402

BINDIR = None
SANITIZED = False
MASK = (1 << 64) - 1


def crafted_names(count):
    """8-byte names that shared the top 24 bits of the fixed hash the field
    index had before its hash was keyed (tests/support/crafted_names.h
    does the same in C++): that hash run backwards from chosen values."""
    def inverse(odd):
        x = odd
        for _ in range(6):
            x = (x * (2 - odd * x)) & MASK
        return x

    def unxorshift(y, shift):
        x = y
        for _ in range(64 // shift + 1):
            x = y ^ (x >> shift)
        return x

    start = 0x243F6A8885A308D3 ^ ((8 * 0xC6A4A7935BD1E995) & MASK)
    outer, inner = inverse(0xD6E8FEB86659FD93), inverse(0x9FB21C651E98DF25)
    names, low = [], 0
    while len(names) < count:
        value = (0x5A17E3 << 40) | (((low * 0x9E3779B97F4A7C15) & MASK) >> 24)
        low += 1
        h = (unxorshift(value, 31) * outer) & MASK
        word = ((unxorshift(h, 29) * inner) & MASK) ^ start
        name = (word >> 32).to_bytes(4, "little") + (word & 0xFFFFFFFF).to_bytes(4, "little")
        if not any(c in b"&=%+\n\0" for c in name):
            names.append(name)
    return names


def cgi_env(method, query=None, length=None):
    env = {"GATEWAY_INTERFACE": "CGI/1.1", "REQUEST_METHOD": method}
    if query is not None:
        env["QUERY_STRING"] = query
    if length is not None:
        env["CONTENT_LENGTH"] = str(length)
    return env


def run(argv, env=None, body=b"", address_limit=None, timeout=60):
    def limit():
        if address_limit:
            resource.setrlimit(resource.RLIMIT_AS, (address_limit, address_limit))
    return subprocess.run(argv, env=env or {}, input=body, capture_output=True, timeout=timeout,
                          cwd="/", preexec_fn=limit)


class Tree(unittest.TestCase):
    """A fresh installed tree per test: bin/ with the programs and the
    module, etc/zefa/ for the registry."""

    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="zefa-hostile-")
        self.bin = os.path.join(self.root, "bin")
        os.makedirs(self.bin)
        os.makedirs(os.path.join(self.root, "etc", "zefa"))
        for name in ("Kovo", "zefa-host", "zefa-regsvr", "Zefa.so"):
            shutil.copy2(os.path.join(BINDIR, name), self.bin)
        self.kovo = os.path.join(self.bin, "Kovo")
        self.host = os.path.join(self.bin, "zefa-host")
        self.regsvr = os.path.join(self.bin, "zefa-regsvr")
        self.module = os.path.join(self.bin, "Zefa.so")
        self.registry = os.path.join(self.root, "etc", "zefa", "registry")

    def tearDown(self):
        shutil.rmtree(self.root, ignore_errors=True)

    def script(self, text):
        path = os.path.join(self.root, "page.zs")
        with open(path, "w") as f:
            f.write(text)
        return path


class HostileRequests(Tree):
    def test_names_crafted_to_collide_get_the_ordinary_page(self):
        # 80,000 such names once took Kovo 89 s; the page must be the one of
        # an ordinary request (the timing is bench/request/hostile.sh's).
        body = b"&".join(name + b"=1" for name in crafted_names(80000))
        r = run([self.kovo], cgi_env("POST", "LNAME=Groucho", len(body)), body, timeout=30)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout, kovo_expected.kovo_output(True))

    def test_a_request_past_a_limit_or_without_memory_is_refused_whole(self):
        # 50 million empty fields: refused at the 1,000,001st, never answered
        # with a page that drops fields (LNAME among them).
        body = b"a&" * 50000000
        too_large = (b"HTTP/1.0 413 Request Entity Too Large\nMIME-version: 1.0\nContent-Type: text/plain\n\n"
                     b"the request has more than 1000000 fields\n")
        no_memory = (b"HTTP/1.0 500 Internal Server Error\nMIME-version: 1.0\nContent-Type: text/plain\n\n"
                     b"no memory for the request's fields\n")
        page = self.script('Init\nmimeHTML\nHTMLOut = GetValByName("LNAME")\n')
        cases = [
            ("Kovo", [self.kovo], None, too_large, b"Kovo"),
            ("zefa-host", [self.host, page], None, too_large, b"zefa-host"),
        ]
        if not SANITIZED:
            cases.append(("Kovo without memory", [self.kovo], 40 << 20, no_memory, b"Kovo"))
        for label, argv, limit, expected, program in cases:
            with self.subTest(label):
                r = run(argv, cgi_env("POST", "LNAME=Groucho", len(body)), body, address_limit=limit)
                self.assertEqual(r.returncode, 2)
                self.assertEqual(r.stdout, expected)
                reason = expected.split(b"\n\n")[1]
                self.assertEqual(r.stderr, program + b": request refused: " + reason)

    def test_a_folder_given_as_a_script_is_an_unreadable_script(self):
        r = run([self.host, self.root])
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stderr, b"zefa-host: cannot read %s: a directory\n" % self.root.encode())


class BrokenFiles(Tree):
    def deep_registry(self):
        path = "\\".join(["K"] * 200000)
        with open(self.registry, "w") as f:
            f.write('ZEFA REGISTRY 1\n\n[%s]\n@="x"\n' % path)
        os.chmod(self.registry, 0o644)

    def test_a_registry_nested_200000_deep(self):
        self.deep_registry()
        r = run([self.kovo], cgi_env("GET", "LNAME=Groucho"))
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout, kovo_expected.kovo_output(True))
        r = run([self.host, "-"], body=b'HTMLOut = "x"\n')
        self.assertEqual((r.returncode, r.stdout), (0, b"x\n"))
        # Registration fails at its first step, and says why.
        r = run([self.regsvr, self.module])
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stderr, b"zefa-regsvr: the registry %s is refused: line 3: a key nested deeper than "
                         b"64 levels\n" % os.path.join(self.bin, "..", "etc", "zefa", "registry").encode())
        self.assertIn(b"SELFREG_E_TYPELIB", r.stdout)

    def test_a_form_file_nested_200000_deep(self):
        form = os.path.join(self.root, "deep.frm")
        with open(form, "w") as f:
            f.write("Begin A.B C\n" * 200000 + "End\n" * 200000)
        r = run([self.host, "--form", form, "-"], body=b'HTMLOut = "x"\n')
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, b"")
        self.assertEqual(r.stderr, b"zefa-host: %s: line 257: blocks nested deeper than 256 levels\n" % form.encode())

    def test_a_module_cut_short_or_replaced_is_passed_by(self):
        with open(self.module, "rb") as f:
            whole = f.read()

        def write(data):
            with open(self.module, "wb") as f:
                f.write(data)
        cases = [
            ("cut to 600 bytes", lambda: write(whole[:600]), "cut short"),
            ("cut to 4 KB", lambda: write(whole[:4096]), "cut short"),
            ("cut to 64 KB", lambda: write(whole[:65536]), "cut short"),
            ("a FIFO", lambda: os.mkfifo(self.module), "not a regular file"),
            ("a folder", lambda: os.mkdir(self.module), "not a regular file"),
            ("no ELF file", lambda: write(b"#!/bin/sh\n" * 100), "not an ELF file"),
        ]
        for label, make, why in cases:
            with self.subTest(label):
                if os.path.isdir(self.module):
                    os.rmdir(self.module)
                elif os.path.lexists(self.module):
                    os.unlink(self.module)
                make()
                note = ("%s is no whole module (%s" % (self.module, why)).encode()
                r = run([self.kovo], cgi_env("GET", "LNAME=Groucho"), timeout=20)
                self.assertEqual((r.returncode, r.stdout), (1, b""))
                self.assertIn(b"Kovo: cannot load Form1: Zefa1: no module for ZefaLib.Zefa (" + note, r.stderr)
                r = run([self.host, "-"], body=b'HTMLOut = "x"\n', timeout=20)
                self.assertEqual((r.returncode, r.stdout), (2, b""))
                self.assertIn(b"zefa-host: cannot find Zefa.so: " + note, r.stderr)
                r = run([self.regsvr, self.module], timeout=20)
                self.assertEqual(r.returncode, 2)
                self.assertIn(b"no such module: " + why.encode(), r.stderr)

    def test_program_headers_past_the_first_read(self):
        # The check reads the first KB at once and the program headers apart
        # when they lie further on: moved to the file's end they are still
        # found, and a segment past the end is still seen.
        with open(self.module, "rb") as f:
            whole = bytearray(f.read())
        phoff, = struct.unpack_from("<Q", whole, 32)
        phentsize, phnum = struct.unpack_from("<HH", whole, 54)
        table = bytearray(whole[phoff:phoff + phentsize * phnum])
        moved = bytearray(whole)
        struct.pack_into("<Q", moved, 32, len(whole))
        broken = bytearray(table)
        struct.pack_into("<Q", broken, 32, 1 << 40)  # the first segment's p_filesz
        for label, tail, page in (("moved", table, True), ("moved, a segment past the end", broken, False)):
            with self.subTest(label):
                with open(self.module, "wb") as f:
                    f.write(moved + tail)
                r = run([self.kovo], cgi_env("GET", "LNAME=Groucho"), timeout=20)
                if page:
                    self.assertEqual((r.returncode, r.stderr), (0, b""))
                    self.assertTrue(r.stdout.startswith(b"HTTP/1.0 200 OK\n"))
                else:
                    self.assertEqual((r.returncode, r.stdout), (1, b""))
                    self.assertIn(b"is no whole module (cut short: a segment lies past its end", r.stderr)


if __name__ == "__main__":
    BINDIR = sys.argv.pop(1)
    if len(sys.argv) > 1 and sys.argv[1] in ("plain", "sanitized"):
        SANITIZED = sys.argv.pop(1) == "sanitized"
    unittest.main()
