#!/usr/bin/python3
"""End-to-end tests through real web servers.

    webserver_test.py --server lighttpd|nginx|apache [--kovo BINDIR] [--load]

Starts the server on 127.0.0.1 at a free port and sends real HTTP requests.
Without --kovo only the harness itself is checked with a small shell CGI
program (request fields arrive, the status line is handled as the server
handles it).  With --kovo, Kovo and the control module from BINDIR are
installed and every request of the sample's table must come back with status
200 and exactly Kovo's page; with --load, 500 requests from 32 parallel
clients must all come back complete and correct.
"""

import argparse
import concurrent.futures
import os
import sys
import unittest

# The helpers below live in tests/support/, which CTest puts on PYTHONPATH.
import kovo_expected
import webservers
from web_requests import client_get, curl, raw_request

ARGS = None

ECHO_SCRIPT = """#!/bin/sh
printf 'HTTP/1.0 200 OK\\nMIME-version: 1.0\\nContent-Type: text/html\\n\\n'
printf 'method=%s\\nquery=%s\\ncookie=%s\\nhome=%s\\n' \\
  "$REQUEST_METHOD" "$QUERY_STRING" "$HTTP_COOKIE" "${HOME-unset}"
if [ "$REQUEST_METHOD" = POST ]; then printf 'body='; head -c "$CONTENT_LENGTH"; fi
"""


def query_path(path, query):
    return path if query is None else path + "?" + query


class HarnessTest(unittest.TestCase):
    """The server runs a CGI program and hands it the request."""

    @classmethod
    def setUpClass(cls):
        cls.server = webservers.SERVERS[ARGS.server]()
        cls.path = cls.server.install_script("echo", ECHO_SCRIPT)
        cls.server.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_request_fields_reach_the_program(self):
        cases = [
            ("a=1&b=x+y", None, None,
             b"method=GET\nquery=a=1&b=x+y\ncookie=\nhome=unset\n"),
            (None, b"LNAME=Groucho", None,
             b"method=POST\nquery=\ncookie=\nhome=unset\nbody=LNAME=Groucho"),
            (None, None, "LNAME=Groucho",
             b"method=GET\nquery=\ncookie=LNAME=Groucho\nhome=unset\n"),
        ]
        for query, data, cookie, expected in cases:
            with self.subTest(query=query, data=data, cookie=cookie):
                r = curl(self.server.url(query_path(self.path, query)), data=data, cookie=cookie)
                self.assertEqual(r.status, 200)
                self.assertEqual(r.body, expected)


class KovoTest(unittest.TestCase):
    """Kovo behind the server answers every request with its exact page."""

    @classmethod
    def setUpClass(cls):
        bindir = ARGS.kovo
        cls.server = webservers.SERVERS[ARGS.server]()
        cls.path = cls.server.install(os.path.join(bindir, "Kovo"),
                                      companions=[os.path.join(bindir, "Zefa.so")])
        cls.server.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_every_request_gets_the_exact_page(self):
        for label, method, query, body, cookie, validated in kovo_expected.REQUESTS:
            with self.subTest(label):
                url = self.server.url(query_path(self.path, query))
                data = body.encode() if method == "POST" else None
                r = curl(url, data=data, cookie=cookie)
                self.assertEqual(r.status, 200, self.server.logs())
                self.assertEqual(r.body, kovo_expected.kovo_body(validated), self.server.logs())
                self.assertEqual(r.header("Content-Type"), "text/html")

    def test_nph_program_bytes_pass_through_unchanged(self):
        if ARGS.server != "apache":
            self.skipTest("only Apache passes the program's bytes through")
        for label, method, query, body, cookie, validated in kovo_expected.REQUESTS[:3]:
            with self.subTest(label):
                raw = raw_request(self.server.port, method, query_path(self.path, query),
                                  body=body.encode() if body else None, cookie=cookie)
                self.assertEqual(raw, kovo_expected.kovo_output(validated))

    def test_server_sends_its_own_status_line(self):
        if ARGS.server == "apache":
            self.skipTest("Apache sends the program's own status line")
        raw = raw_request(self.server.port, "GET", self.path + "?LNAME=Groucho")
        head, _, body = raw.partition(b"\r\n\r\n")
        self.assertRegex(head.split(b"\r\n")[0], rb"^HTTP/1\.[01] 200 OK$")
        self.assertEqual(body, kovo_expected.kovo_body(True))


class LoadTest(unittest.TestCase):
    """Many parallel requests: every response complete and correct."""

    CLIENTS = 32
    REQUESTS = 500

    @classmethod
    def setUpClass(cls):
        bindir = ARGS.kovo
        cls.server = webservers.SERVERS[ARGS.server]()
        cls.path = cls.server.install(os.path.join(bindir, "Kovo"),
                                      companions=[os.path.join(bindir, "Zefa.so")])
        cls.server.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.stop()

    def test_parallel_clients_all_get_complete_pages(self):
        pages = {True: kovo_expected.kovo_body(True), False: kovo_expected.kovo_body(False)}
        names = ["Groucho", "Harpo", "groucho", "Groucho+"]

        def one(i):
            name = names[i % len(names)]
            status, body, length = client_get(self.server.port, self.path + "?LNAME=" + name)
            return i, name == "Groucho", status, body, length

        failures = []
        with concurrent.futures.ThreadPoolExecutor(self.CLIENTS) as pool:
            for i, validated, status, body, length in pool.map(one, range(self.REQUESTS)):
                expected = pages[validated]
                if status != 200 or body != expected or length != str(len(expected)):
                    failures.append((i, status, len(body), length))
        self.assertEqual(failures, [], self.server.logs())


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--server", required=True, choices=sorted(webservers.SERVERS))
    parser.add_argument("--kovo", metavar="BINDIR")
    parser.add_argument("--load", action="store_true")
    ARGS, rest = parser.parse_known_args()
    if not webservers.available(webservers.SERVERS[ARGS.server]):
        print("%s is not installed" % ARGS.server)
        return 1
    loader = unittest.defaultTestLoader
    suite = unittest.TestSuite()
    if ARGS.load:
        suite.addTests(loader.loadTestsFromTestCase(LoadTest))
    elif ARGS.kovo:
        suite.addTests(loader.loadTestsFromTestCase(KovoTest))
    else:
        suite.addTests(loader.loadTestsFromTestCase(HarnessTest))
    result = unittest.TextTestRunner(verbosity=2).run(suite)
    return 0 if result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
