#!/usr/bin/python3
"""Kovo run as a web server runs it, compared byte for byte with the page
that kovo_expected.py builds independently.

    kovo_test.py BINDIR

Each request runs BINDIR/Kovo as a fresh process with nothing but the CGI
variables in its environment (no HOME, no PATH), no arguments, the body on
standard input, and a working directory that has nothing to do with the
build.  kovo_form_runner (Kovo's Load handler on a form file) shows the page
for stored states other than the one built into Kovo.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))

# tests/support/, which CTest puts on PYTHONPATH.
import kovo_expected

BINDIR = None

# Requests beyond the shared table, with whether the name is validated.
# (label, method, query, body, cookie, validated[, CONTENT_LENGTH])
EXTRA_REQUESTS = [
    ("empty value", "GET", "LNAME=", None, None, False),
    ("name without value", "GET", "LNAME", None, None, False),
    ("leading blank", "GET", "LNAME=+Groucho", None, None, False),
    ("field name in lower case", "GET", "lname=Groucho", None, None, False),
    ("decoded NUL ends the value", "GET", "LNAME=Groucho%00Marx", None, None, True),
    ("escaped separator stays in the value", "GET", "LNAME=Groucho%26x", None, None, False),
    ("first LNAME empty", "GET", "LNAME=&LNAME=Groucho", None, None, False),
    ("declared length cuts the body", "POST", None, "LNAME=Groucho", None, False, "11"),
    ("declared length longer than the body", "POST", None, "LNAME=Groucho", None, True, "400"),
    ("body line ends at a line feed", "POST", None, "LNAME=Groucho\nLNAME=Harpo", None, True, "26"),
    ("no declared length: query only", "POST", "LNAME=Groucho", "LNAME=Harpo", None, True, None),
    ("GET ignores a body", "GET", None, "LNAME=Groucho", None, False),
]

COLOR_PROPERTIES = {
    "standard": "WebStandardTextColor",
    "bold": "WebBoldTextColor",
    "italic": "WebItalicTextColor",
    "underlined": "WebUnderlinedTextColor",
    "link": "WebStandardLinkColor",
    "alink": "WebActiveLinkColor",
    "vlink": "WebVisitedLinkColor",
    "background": "WebBackgroundColor",
}


def cgi_env(method, query, body, cookie, length="auto"):
    env = {
        "GATEWAY_INTERFACE": "CGI/1.1",
        "SERVER_PROTOCOL": "HTTP/1.1",
        "SERVER_NAME": "127.0.0.1",
        "SERVER_PORT": "80",
        "SCRIPT_NAME": "/cgi-bin/Kovo",
        "REMOTE_ADDR": "127.0.0.1",
        "REQUEST_METHOD": method,
    }
    if query is not None:
        env["QUERY_STRING"] = query
    if cookie is not None:
        env["HTTP_COOKIE"] = cookie
    if method == "POST":
        env["CONTENT_TYPE"] = "application/x-www-form-urlencoded"
        if length == "auto":
            length = str(len(body or ""))
        if length is not None:
            env["CONTENT_LENGTH"] = length
    return env


def run(argv, env, body=None, cwd="/", executable=None):
    return subprocess.run(argv, executable=executable, env=env, cwd=cwd,
                          input=(body or "").encode("latin-1"), capture_output=True, timeout=60)


def form_text(colors, styled):
    """Form1 with Zefa1's stored state: colours and, when not None, the
    web-styling switch."""
    lines = ["Begin Form Form1", '   Caption = "Form1"', "   Begin ZefaLib.Zefa Zefa1"]
    for key, prop in COLOR_PROPERTIES.items():
        lines.append('      %s = "%s"' % (prop, colors[key]))
    lines.append("      WebBackgroundSoundLoop = -1")
    if styled is not None:
        lines.append("      UseWebStyleProperties = %s" % ("True" if styled else "False"))
    lines += ["   End", "End", ""]
    return "\n".join(lines)


class KovoPage(unittest.TestCase):
    """Every request gets exactly its page, from Kovo alone."""

    @classmethod
    def setUpClass(cls):
        cls.kovo = os.path.join(BINDIR, "Kovo")
        cls.cwd = tempfile.mkdtemp(prefix="zefa-kovo-cwd-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.cwd, ignore_errors=True)

    def check(self, case, argv=None, cwd=None, executable=None):
        label, method, query, body, cookie, validated = case[:6]
        length = case[6] if len(case) > 6 else "auto"
        r = run(argv or [self.kovo], cgi_env(method, query, body, cookie, length), body,
                cwd=cwd or self.cwd, executable=executable)
        self.assertEqual(r.stderr, b"")
        self.assertEqual(r.returncode, 0)
        self.assertEqual(r.stdout, kovo_expected.kovo_output(validated))

    def test_every_request_of_the_table(self):
        for case in kovo_expected.REQUESTS + EXTRA_REQUESTS:
            with self.subTest(case[0]):
                self.check(case)

    def test_needs_no_argument_variable_or_working_directory_of_its_own(self):
        # Started through a link, under another name, from /, or from a
        # folder removed before it starts: the module is still found beside
        # the real program, and nothing else is looked for.
        case = kovo_expected.REQUESTS[0]
        scratch = tempfile.mkdtemp(prefix="zefa-kovo-link-")
        try:
            link = os.path.join(scratch, "nph-Kovo")
            os.symlink(self.kovo, link)
            self.check(case, argv=[link])
            self.check(case, argv=["Kovo"], executable=self.kovo, cwd="/")
            # A query without "=" reaches a CGI program as arguments too;
            # Kovo reads none.
            self.check(case, argv=[self.kovo, "Harpo", "--help"])
            gone = os.path.join(scratch, "gone")
            os.mkdir(gone)
            self.check(case, argv=["/bin/sh", "-c", "cd %s && /bin/rmdir %s && exec %s" % (gone, gone, self.kovo)])
        finally:
            shutil.rmtree(scratch, ignore_errors=True)

    def test_writes_nothing_but_the_page_with_an_empty_environment(self):
        r = run([self.kovo], {}, None, cwd=self.cwd)
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        self.assertEqual(r.stdout, kovo_expected.kovo_output(False))


    def test_a_page_that_cannot_be_written_is_a_failure(self):
        # Standard output on a full device: the page is lost, and Kovo says
        # so and fails instead of ending as if it had answered.
        env = cgi_env("GET", "LNAME=Groucho", None, None)
        with open("/dev/full", "wb") as full:
            r = subprocess.run([self.kovo], env=env, stdin=subprocess.DEVNULL, stdout=full,
                               stderr=subprocess.PIPE, cwd=self.cwd)
        self.assertNotEqual(r.returncode, 0)
        self.assertIn(b"Zefa: cannot write standard output: No space left on device", r.stderr)


class OtherStoredStates(unittest.TestCase):
    """The handler with Zefa1 loaded from other stored states: the block
    after "Gallery ON!" follows the state as loaded, the one after
    "Gallery OFF." is plain whatever the state was."""

    @classmethod
    def setUpClass(cls):
        cls.runner = os.path.join(BINDIR, "kovo_form_runner")
        cls.dir = tempfile.mkdtemp(prefix="zefa-kovo-forms-")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.dir, ignore_errors=True)

    def page(self, text, query):
        path = os.path.join(self.dir, "Form1.frm")
        with open(path, "w") as f:
            f.write(text)
        r = run([self.runner, path], cgi_env("GET", query, None, None))
        self.assertEqual((r.returncode, r.stderr), (0, b""))
        return r.stdout

    def test_the_built_in_form_gives_kovos_page(self):
        with open(os.path.join(HERE, "..", "..", "sample", "Form1.frm")) as f:
            text = f.read()
        self.assertEqual(self.page(text, "LNAME=Groucho"), kovo_expected.kovo_output(True))

    def test_styling_follows_the_stored_state(self):
        other = {"standard": "0x123456", "bold": "abcdef", "italic": "0x0", "underlined": "ff",
                 "link": "0x00ff00", "alink": "1", "vlink": "0xffffff", "background": "0x808080"}
        cases = [
            ("stored colours, styling on", kovo_expected.STORED_COLORS, True),
            ("other colours, styling on", other, True),
            ("styling off", kovo_expected.STORED_COLORS, False),
            ("no stored switch: off by default", kovo_expected.STORED_COLORS, None),
        ]
        for label, colors, styled in cases:
            for validated in (True, False):
                with self.subTest(label, validated=validated):
                    query = "LNAME=" + ("Groucho" if validated else "Harpo")
                    self.assertEqual(self.page(form_text(colors, styled), query),
                                     kovo_expected.kovo_output(validated, colors, bool(styled)))

    def test_a_form_without_zefa1_fails_before_writing(self):
        text = "Begin Form Form1\n   Caption = \"Form1\"\n   Begin ZefaLib.Zefa Other\n   End\nEnd\n"
        path = os.path.join(self.dir, "NoZefa1.frm")
        with open(path, "w") as f:
            f.write(text)
        r = run([self.runner, path], cgi_env("GET", "LNAME=Groucho", None, None))
        self.assertEqual(r.returncode, 1)
        self.assertEqual(r.stdout, b"")
        self.assertIn(b"Zefa1.Init failed", r.stderr)


def main():
    global BINDIR
    if len(sys.argv) < 2:
        print("usage: kovo_test.py BINDIR", file=sys.stderr)
        return 2
    BINDIR = sys.argv.pop(1)
    result = unittest.main(exit=False, verbosity=2).result
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
