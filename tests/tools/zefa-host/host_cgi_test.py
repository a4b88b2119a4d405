#!/usr/bin/python3
"""A zefa-host script deployed as a CGI program behind a real web server.

    host_cgi_test.py --server lighttpd|nginx|apache --bin BINDIR

zefa-host and the control module are installed outside the server's cgi-bin
(the host must never be reachable as a CGI program itself: it would run the
request body as a script); the script in cgi-bin names the host on its #!
line.  Every request must come back with the script's exact page.  The
script's standard error must land in the log each server keeps it in
(configured as docs/deploy.md shows), each line naming the script and its
line: the results of its reads when the #! line asks for them with
--log-results, and otherwise only refusals, never the request's data.
"""

import argparse
import os
import re
import shutil
import sys
import time
import unittest

# The helpers live in tests/support/, which CTest puts on PYTHONPATH.
import webservers
from web_requests import curl, raw_request

ARGS = None

SCRIPT = """#!%(host)s --log-results
' The page of a CGI script: Init reads the request, the body from standard input.
Init
RequestMethod
GetValByName "LNAME"
GetValByName "id"
GetNextValByName "id"
mimeHTML
StartHTML
DoTitle "Script page"
StartBody
DoTag "h2", "Validation Results:"
DoParagraph 2, "Thank you."
EndBody
EndHtml
"""

# No --log-results: what it reads stays out of the log; its refusal does not.
QUIET_SCRIPT = """#!%(host)s
Init
GetValByName "secret"
DoTittle "x"
mimeHTML
StartHTML
DoTitle "Script page"
StartBody
DoTag "h2", "Validation Results:"
DoParagraph 2, "Thank you."
EndBody
EndHtml
"""

PAGE = (b"<HTML>\n<TITLE>Script page</TITLE>\n<BODY  >\n<h2>Validation Results:</h2>"
        b"<P  ALIGN = CENTER >Thank you.\n</P></BODY>\n</HTML>\n")
HEADER = b"HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\n"


class ScriptBehindServer(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server = webservers.SERVERS[ARGS.server]()
        tree = os.path.join(cls.server.dir, "zefa", "bin")
        os.makedirs(tree)
        for d in (os.path.dirname(tree), tree):
            os.chmod(d, 0o755)
        for name in ("zefa-host", "Zefa.so"):
            shutil.copy2(os.path.join(ARGS.bin, name), os.path.join(tree, name))
            os.chmod(os.path.join(tree, name), 0o755)
        host = {"host": os.path.join(tree, "zefa-host")}
        cls.path = cls.server.install_script("page", SCRIPT % host)
        cls.quiet_path = cls.server.install_script("quiet", QUIET_SCRIPT % host)
        cls.server.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def program_log_with(self, pattern):
        """The programs' log once it matches pattern (servers write it as
        they read the program's standard error, maybe after the response)."""
        deadline = time.monotonic() + 10
        while True:
            text = self.server.program_log_text()
            if re.search(pattern, text) or time.monotonic() > deadline:
                return text
            time.sleep(0.05)

    def test_every_request_gets_the_page_and_its_fields_are_read(self):
        cases = [
            ("GET", "LNAME=Groucho&id=8", None, None, ['"GET"', '"Groucho"', '"8"', '""']),
            ("POST", "id=9", b"LNAME=Harpo+Marx&id=8", "id=7",
             ['"POST"', '"Harpo Marx"', '"7"', '"8"']),
        ]
        for method, query, body, cookie, values in cases:
            with self.subTest(method):
                r = curl(self.server.url(self.path + "?" + query), data=body, cookie=cookie)
                self.assertEqual(r.status, 200, self.server.logs())
                self.assertEqual(r.header("Content-Type"), "text/html")
                self.assertEqual(r.body, PAGE, self.server.logs())
                lines = ["%s:%d: %s = %s" % (re.escape(os.path.basename(self.path)), number,
                                             member, re.escape(value))
                         for number, member, value in zip(
                             [4, 5, 6, 7], ["RequestMethod", "GetValByName", "GetValByName",
                                            "GetNextValByName"], values)]
                log = self.program_log_with(lines[-1])
                for line in lines:
                    self.assertRegex(log, line, self.server.logs())

    def test_without_log_results_the_log_gets_refusals_but_no_request_data(self):
        # In the body: a server logs the request line (nginx does) but not the body.
        r = curl(self.server.url(self.quiet_path), data=b"secret=hunter2")
        self.assertEqual(r.status, 200, self.server.logs())
        self.assertEqual(r.body, PAGE, self.server.logs())
        refusal = r"%s:4: DoTittle ! DISP_E_UNKNOWNNAME \(did you mean DoTitle\?\)" % re.escape(
            os.path.basename(self.quiet_path))
        self.assertRegex(self.program_log_with(refusal), refusal, self.server.logs())
        self.assertNotIn("hunter2", self.server.logs())

    def test_words_of_a_query_never_become_options(self):
        # Apache hands the words of a query without "=" to the program as
        # arguments; the host must run the script all the same.
        r = curl(self.server.url(self.path + "?--list-members"))
        self.assertEqual(r.status, 200, self.server.logs())
        self.assertEqual(r.body, PAGE, self.server.logs())

    def test_nph_script_bytes_pass_through_unchanged(self):
        if ARGS.server != "apache":
            self.skipTest("only Apache passes the program's bytes through")
        self.assertEqual(raw_request(self.server.port, "GET", self.path + "?LNAME=x"), HEADER + PAGE)


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True, choices=sorted(webservers.SERVERS))
    parser.add_argument("--bin", required=True, metavar="BINDIR")
    ARGS, _ = parser.parse_known_args()
    if not webservers.available(webservers.SERVERS[ARGS.server]):
        print("%s is not installed" % ARGS.server)
        return 1
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(ScriptBehindServer)
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
