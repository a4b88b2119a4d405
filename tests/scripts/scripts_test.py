#!/usr/bin/python3
"""The repository's scripts as users call them: --help explains, wrong usage
is refused with exit status 2 and one line saying why, and install-deps.sh
keeps the test tools out of what serving installs.

    scripts_test.py SOURCE_DIR

Every case here ends before anything is installed, built or started.
"""

import os
import subprocess
import sys
import unittest

SOURCE = None


def run(script, *args, env=None):
    return subprocess.run([os.path.join(SOURCE, "scripts", script), *args], capture_output=True,
                          text=True, timeout=60, env=env)


class Scripts(unittest.TestCase):
    def test_help_explains_each_script(self):
        for script, mentions in (("serve.sh", ["--port N", "PORT=N", "--stop"]),
                                 ("test.sh", ["--help"]),
                                 ("install-deps.sh", ["--test", "--list"])):
            with self.subTest(script):
                r = run(script, "--help")
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stderr, "")
                for word in mentions:
                    self.assertIn(word, r.stdout)

    def test_wrong_usage_exits_two_with_one_line(self):
        env = dict(os.environ)
        env.pop("PORT", None)
        cases = [
            ("serve.sh", ["--bogus"], {}, "unknown option '--bogus'"),
            ("serve.sh", ["--port"], {}, "--port needs a number"),
            ("serve.sh", ["--port", "0"], {}, "from 1 to 65535, not '0'"),
            ("serve.sh", ["--port=65536"], {}, "not '65536'"),
            ("serve.sh", ["--port", "80a"], {}, "not '80a'"),
            ("serve.sh", [], {"PORT": "http"}, "not 'http'"),
            ("test.sh", ["--quick"], {}, "unknown option '--quick'"),
            ("install-deps.sh", ["--tests"], {}, "unknown option '--tests'"),
        ]
        for script, args, extra, reason in cases:
            with self.subTest(script=script, args=args, env=extra):
                r = run(script, *args, env={**env, **extra})
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertTrue(r.stderr.startswith(script + ": "), r.stderr)
                self.assertIn(reason, r.stderr)
                self.assertEqual(r.stderr.count("\n"), 1, r.stderr)

    def test_serving_installs_no_test_tools(self):
        lean = run("install-deps.sh", "--list").stdout.split()
        full = run("install-deps.sh", "--list", "--test").stdout.split()
        for needed in ("cmake", "g++", "lighttpd", "curl"):
            self.assertIn(needed, lean)
        for tool in ("libgtest-dev", "libbenchmark-dev", "clang", "valgrind", "nginx", "apache2"):
            self.assertNotIn(tool, lean)
            self.assertIn(tool, full)
        self.assertEqual(full[:len(lean)], lean)


def main():
    global SOURCE
    SOURCE = sys.argv[1]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(Scripts)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
