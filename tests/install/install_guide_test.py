#!/usr/bin/python3
"""The installed toolkit, used as the first-program guide says.

    install_guide_test.py --source SRC --build BUILD

Installs BUILD into a temporary prefix with cmake --install, checks the
installed tree (headers, libraries, module, programs, package files, docs,
the registry's folder) and that the installed programs find the module from
where they are.  Then it runs every ```sh ROUTE block of docs/guide.md, in
order, each route in a fresh folder with PREFIX, ZEFA_SOURCE,
CMAKE_PREFIX_PATH and PKG_CONFIG_PATH set as the guide sets them: the
consumer programs are built through find_package, through pkg-config and
with the source tree as a subdirectory, and run as CGI programs.  Finally
the guide's three programs are served through lighttpd.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import unittest

# The helpers below live in tests/support/, which CTest puts on PYTHONPATH.
import webservers
from web_requests import curl

ARGS = None

# What each route's runs must print, in order of the blocks that print it.
ROUTE_OUTPUT = {
    "engine": [b"<H1>Hello, Ada!</H1>", b"Content-Type: image/x-xbitmap", b"#define xbitmap_width 16"],
    "control": [b"<FONT COLOR = FF0033>\n<B>Ada</B></FONT>", b"<FONT COLOR = FF0033>\n<B>Ada</B></FONT>"],
    "script": [b"<H1>Hello from zefa-host</H1>"],
    "subdirectory": [b"<H1>Hello, Ada!</H1>", b"<FONT COLOR = FF0033>\n<B>Ada</B></FONT>"],
}

# Installed paths, relative to the prefix.
INSTALLED = [
    "include/zefa/cgi/ACGI.h", "include/zefa/foundation/internal/APairArena.h",
    "include/zefa/graphics/ACanvas.h", "include/zefa/platform/forms/CForm.h",
    "include/zefa/control/ZefaIds.h",
    "lib/libzefa_cgi.a", "lib/libzefa_forms.a", "lib/zefa/Zefa.so",
    "lib/cmake/zefa/zefaConfig.cmake", "lib/cmake/zefa/zefaConfigVersion.cmake",
    "lib/pkgconfig/zefa.pc",
    "bin/zefa-host", "bin/zefa-regsvr", "bin/Kovo",
    "share/doc/zefa/guide.md", "share/doc/zefa/members.md", "share/doc/zefa/examples/script/hello.zs",
    "share/man/man1/zefa-host.1", "share/man/man1/zefa-regsvr.1",
]
# What the module's folder must not hold: the control's own headers.
NOT_INSTALLED = ["include/zefa/control/CZefaCtrl.h", "lib/libzefa_host_core.a", "bin/zefa-echo"]


def guide_blocks(path):
    """The guide's runnable blocks: {route: [script, ...]} in order."""
    with open(path) as f:
        text = f.read()
    routes = {}
    for route, body in re.findall(r"^```sh (\w+)\n(.*?)^```", text, re.M | re.S):
        routes.setdefault(route, []).append(body)
    return routes


def cgi_env(query):
    return {"REQUEST_METHOD": "GET", "QUERY_STRING": query}


class InstalledTree(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="zefa-install-")
        cls.prefix = os.path.join(cls.tmp.name, "prefix")
        r = subprocess.run(["cmake", "--install", ARGS.build, "--prefix", cls.prefix],
                           capture_output=True, text=True)
        if r.returncode != 0:
            raise RuntimeError("cmake --install failed (build everything first):\n" + r.stdout + r.stderr)
        cls.work = {}

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def run_as_cgi(self, program, query=""):
        return subprocess.run([program], env=cgi_env(query), stdin=subprocess.DEVNULL,
                              capture_output=True, timeout=60)

    def test_1_layout(self):
        for rel in INSTALLED:
            self.assertTrue(os.path.exists(os.path.join(self.prefix, rel)), rel)
        for rel in NOT_INSTALLED:
            self.assertFalse(os.path.exists(os.path.join(self.prefix, rel)), rel)
        registry_dir = os.path.join(self.prefix, "etc/zefa")
        self.assertTrue(os.path.isdir(registry_dir))
        self.assertEqual(os.stat(registry_dir).st_mode & 0o022, 0, "the registry's folder must be private")
        # No path of the build tree or of the configured prefix leaks into the package.
        with open(os.path.join(self.prefix, "lib/pkgconfig/zefa.pc")) as f:
            pc = f.read()
        self.assertIn("prefix=${pcfiledir}/../..", pc)
        self.assertNotIn(ARGS.build, pc)

    def test_1_headers_stand_on_installed_headers(self):
        # Every installed header compiles from the installed tree alone: none
        # reaches a header that stayed behind in the source tree.
        include = os.path.join(self.prefix, "include")
        headers = sorted(os.path.relpath(os.path.join(d, n), include)
                         for d, _, names in os.walk(include) for n in names if n.endswith(".h"))
        self.assertGreater(len(headers), 50)
        unit = os.path.join(self.tmp.name, "all_headers.cpp")
        with open(unit, "w") as f:
            f.writelines("#include <%s>\n" % h for h in headers)
        r = subprocess.run(["c++", "-std=c++20", "-fsyntax-only", "-I" + include, "-I" + os.path.join(include, "zefa"),
                            unit], capture_output=True, text=True, timeout=300)
        self.assertEqual(r.returncode, 0, r.stderr)

    def test_2_installed_programs_find_the_module(self):
        kovo = os.path.join(self.prefix, "bin/Kovo")
        r = self.run_as_cgi(kovo, "LNAME=Groucho")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"Your name has \nbeen validated", r.stdout)
        # Registered, the module is found through the installation's registry.
        regsvr = os.path.join(self.prefix, "bin/zefa-regsvr")
        module = os.path.join(self.prefix, "lib/zefa/Zefa.so")
        r = subprocess.run([regsvr, module], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
        with open(os.path.join(self.prefix, "etc/zefa/registry")) as f:
            self.assertIn(module, f.read())
        r = self.run_as_cgi(kovo, "LNAME=Groucho")
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertIn(b"Your name has \nbeen validated", r.stdout)
        r = subprocess.run([regsvr, "-u", module], capture_output=True, text=True, timeout=60)
        self.assertEqual(r.returncode, 0, r.stdout + r.stderr)

    def test_3_guide_routes(self):
        routes = guide_blocks(os.path.join(ARGS.source, "docs/guide.md"))
        self.assertEqual(sorted(routes), sorted(ROUTE_OUTPUT))
        env = dict(os.environ)
        for name in ("CMAKE_PREFIX_PATH", "PKG_CONFIG_PATH", "CMAKE_BUILD_TYPE", "CXXFLAGS", "LDFLAGS"):
            env.pop(name, None)
        env.update(PREFIX=self.prefix, ZEFA_SOURCE=ARGS.source, CMAKE_PREFIX_PATH=self.prefix,
                   PKG_CONFIG_PATH=os.path.join(self.prefix, "lib/pkgconfig"))
        for route, blocks in routes.items():
            with self.subTest(route=route):
                work = os.path.join(self.tmp.name, "routes", route)
                os.makedirs(work)
                output = b""
                for block in blocks:
                    r = subprocess.run(["bash", "-euo", "pipefail", "-c", block], cwd=work, env=env,
                                       stdin=subprocess.DEVNULL, capture_output=True, timeout=600)
                    self.assertEqual(r.returncode, 0, "%s block failed:\n%s\n%s%s" % (
                        route, block, r.stdout.decode(errors="replace"), r.stderr.decode(errors="replace")))
                    output += r.stdout
                rest = output
                for expected in ROUTE_OUTPUT[route]:
                    self.assertIn(expected, rest, route)
                    rest = rest[rest.index(expected) + len(expected):]
                self.__class__.work[route] = work

    def test_4_served_through_lighttpd(self):
        if not webservers.available(webservers.Lighttpd):
            self.skipTest("lighttpd is not installed")
        work = self.__class__.work
        if sorted(work) != sorted(ROUTE_OUTPUT):
            self.skipTest("the guide's routes did not build")
        with webservers.Lighttpd() as server:
            hello = server.install(os.path.join(work["engine"], "hello/build/hello"))
            greeter = server.install(os.path.join(work["control"], "greeter/build/greeter"),
                                     companions=[os.path.join(work["control"], "greeter/build/Zefa.so")])
            script = server.install(os.path.join(work["script"], "hello.zs"))
            cases = [
                (hello + "?name=Ada", "text/html", b"<H1>Hello, Ada!</H1>"),
                (hello + "?picture=1", "image/x-xbitmap", b"static char xbitmap_bits[]"),
                (greeter + "?name=Ada", "text/html", b"<B>Ada</B>"),
                (script, "text/html", b"<H1>Hello from zefa-host</H1>"),
            ]
            for path, content_type, expected in cases:
                with self.subTest(path=path):
                    r = curl(server.url(path))
                    self.assertEqual(r.status, 200, server.logs())
                    self.assertEqual(r.header("content-type"), content_type)
                    self.assertIn(expected, r.body)
            self.assertEqual(server.program_log_text(), "")


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
