#!/usr/bin/python3
"""The tools' manual pages: each renders without a warning from groff, and
names every option its tool's --help names, so the two stay in step.

    man_pages_test.py SOURCE_DIR BIN_DIR
"""

import os
import re
import shutil
import subprocess
import sys
import unittest

SOURCE = BIN = None
TOOLS = ("zefa-host", "zefa-regsvr")


def page(tool):
    return os.path.join(SOURCE, "docs", "man", tool + ".1")


class ManPages(unittest.TestCase):
    def test_pages_render_cleanly(self):
        if not shutil.which("groff"):
            self.skipTest("groff is not installed")
        for tool in TOOLS:
            with self.subTest(tool):
                r = subprocess.run(["groff", "-man", "-Tutf8", "-ww", "-z", page(tool)],
                                   capture_output=True, text=True, env={**os.environ, "LC_ALL": "C.UTF-8"})
                self.assertEqual((r.returncode, r.stderr), (0, ""))

    def test_every_option_of_the_help_is_in_the_page(self):
        for tool in TOOLS:
            with self.subTest(tool):
                help_text = subprocess.run([os.path.join(BIN, tool), "--help"], capture_output=True,
                                           text=True, check=True).stdout
                options = set(re.findall(r"(?<![\w-])(--?[a-z][a-z-]*)", help_text))
                self.assertIn("--help", options)
                # In troff source a dash is written \- .
                source = open(page(tool)).read().replace("\\-", "-")
                for option in sorted(options):
                    self.assertRegex(source, r"(?<![\w-])%s(?![\w-])" % re.escape(option), option)


def main():
    global SOURCE, BIN
    SOURCE, BIN = sys.argv[1], sys.argv[2]
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(ManPages)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
