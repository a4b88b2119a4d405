"""zefa-design through a real display server: the property frame and the
palette driven with the mouse and keyboard (xdotool), the screen read back
(ImageMagick's import, PIL), and the form file checked; then zefa-host
serving a page from the designed form.

usage: zefa_design_test.py --bin BUILD/bin"""

import argparse
import os
import stat
import subprocess
import sys
import tempfile
import time
import unittest

import xdisplay  # noqa: E402

BIN = None
DISPLAY = None

FRAME = "Zefa Control Properties"
PALETTE = "Web-Safe Color Pallette"


def du(x, y):
    """Dialog units to pixels with the 6 x 13 base units, halves rounded up."""
    return ((x * 6 + 2) // 4, (y * 13 + 4) // 8)


# Where the frame shows its page, and the frame's buttons (centres), in
# pixels of the frame's window.
PAGE = (12, 32)
OK, CANCEL, APPLY = (193, 234), (274, 234), (355, 234)
# The tabs (centres): FLTK sizes them to their captions.
TAB_INCLUDES = (131, 16)


def on_page(x, y):
    """The centre of an item at dialog units x, y (w, h) of the page."""
    return (PAGE[0] + x, PAGE[1] + y)


def item_centre(left, top, width, height):
    x0, y0 = du(left, top)
    x1, y1 = du(left + width, top + height)
    return on_page((x0 + x1) // 2, (y0 + y1) // 2)


STANDARD_TEXT_BUTTON = item_centre(109, 18, 16, 8)
BOLD_TEXT_BUTTON = item_centre(109, 42, 16, 8)
LEFT_MARGIN_EDIT = item_centre(90, 75, 32, 12)
BROWSE_HEADER = item_centre(204, 36, 35, 13)
STANDARD_TEXT_SWATCH = (126, 29, 36, 12)  # page pixels: left, top, width, height
BOLD_TEXT_SWATCH = (126, 68, 36, 12)
PALETTE_OK = (322, 22)
PALETTE_CANCEL = (322, 50)


def cell(column, row):
    return (column * 23 + 11, row * 10 + 5)


FORM = """' The site's page style
Begin Form Site
   Caption = "Site"
   Begin VB.Label Title
      Caption = "Welcome"
   End
   Begin ZefaLib.Zefa Zefa1
      WebStandardTextColor = "0x000000"
      WebBoldTextColor = "0x000000"
      WebBodyLeftMargin = 5
      UseWebStyleProperties = True
   End
End
"""

PAGE_SCRIPT = """mimeHTML
StartHTML
StartBody
DoBold "designed"
EndBody
EndHtml
"""


def control_hex(rgb):
    """A color as the control stores it: blue, green, red, in hexadecimal."""
    r, g, b = rgb
    return (b << 16) | (g << 8) | r


def stored_value(text, name):
    for line in text.splitlines():
        key, _, value = line.strip().partition(" = ")
        if key == name:
            return value
    return None


class Designer:
    """One run of zefa-design on the test display."""

    def __init__(self, *args, cwd=None):
        self.process = subprocess.Popen([os.path.join(BIN, "zefa-design"), *args], env=DISPLAY.env(), cwd=cwd,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def frame(self):
        return DISPLAY.wait_window(FRAME)

    def finish(self, timeout=10):
        out, err = self.process.communicate(timeout=timeout)
        return self.process.returncode, out, err

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.communicate()


class DesignTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        self.dir = self.folder.name
        self.form = os.path.join(self.dir, "site.frm")
        with open(self.form, "w") as f:
            f.write(FORM)
        os.chmod(self.form, 0o640)
        self.designers = []

    def tearDown(self):
        for d in self.designers:
            d.kill()
        self.folder.cleanup()

    def design(self, *args):
        d = Designer(*args, cwd=self.dir)
        self.designers.append(d)
        return d

    def read_form(self):
        with open(self.form) as f:
            return f.read()

    def swatch_pixels(self, frame, swatch):
        image = DISPLAY.screenshot(frame)
        left, top, width, height = swatch
        return {image.getpixel((PAGE[0] + x, PAGE[1] + y))
                for x in range(left, left + width) for y in range(top, top + height)}

    def choose_in_palette(self, frame, button, column, row):
        """Opens the palette from button, clicks a cell and presses OK; the
        cell's color as the screen showed it."""
        DISPLAY.click(frame, *button)
        palette = DISPLAY.wait_window(PALETTE)
        DISPLAY.click(palette, *cell(column, row))
        color = DISPLAY.screenshot(palette).getpixel(cell(column, row))
        DISPLAY.click(palette, *PALETTE_OK)
        DISPLAY.wait_gone(palette)
        return color

    def test_palette_colors_go_to_the_screen_then_the_form_on_apply_and_ok(self):
        d = self.design(self.form)
        frame = d.frame()
        self.assertEqual(self.swatch_pixels(frame, STANDARD_TEXT_SWATCH), {(0, 0, 0)})

        color = self.choose_in_palette(frame, STANDARD_TEXT_BUTTON, 3, 5)
        self.assertNotEqual(color, (0, 0, 0))
        self.assertEqual(self.swatch_pixels(frame, STANDARD_TEXT_SWATCH), {color})
        self.assertEqual(self.read_form(), FORM, "nothing is written before Apply")

        DISPLAY.click(frame, *APPLY)
        after_apply = self.read_form()
        self.assertEqual(int(stored_value(after_apply, "WebStandardTextColor").strip('"'), 16), control_hex(color))
        changed = [(a, b) for a, b in zip(FORM.splitlines(), after_apply.splitlines()) if a != b]
        self.assertEqual(len(after_apply.splitlines()), len(FORM.splitlines()))
        self.assertEqual([a.strip().split(" = ")[0] for a, _ in changed], ["WebStandardTextColor"])
        self.assertEqual(stat.S_IMODE(os.stat(self.form).st_mode), 0o640)
        self.assertEqual([n for n in os.listdir(self.dir) if n != "site.frm"], [], "no temporary file is left")

        bold = self.choose_in_palette(frame, BOLD_TEXT_BUTTON, 8, 12)
        self.assertEqual(self.swatch_pixels(frame, BOLD_TEXT_SWATCH), {bold})
        DISPLAY.click(frame, *OK)
        status, _, err = d.finish()
        self.assertEqual(status, 0, err)
        final = self.read_form()
        self.assertEqual(int(stored_value(final, "WebBoldTextColor").strip('"'), 16), control_hex(bold))
        self.assertEqual(stored_value(final, "WebStandardTextColor"), stored_value(after_apply, "WebStandardTextColor"))
        self.assertIn('Caption = "Welcome"', final)
        self.assertTrue(final.startswith("' The site's page style\n"))

        # The designed form serves at once.
        script = os.path.join(self.dir, "page.zs")
        with open(script, "w") as f:
            f.write(PAGE_SCRIPT)
        page = subprocess.run([os.path.join(BIN, "zefa-host"), "--form", self.form, script],
                              capture_output=True, text=True, timeout=30)
        self.assertEqual(page.returncode, 0, page.stderr)
        self.assertIn('TEXT="%02X%02X%02X"' % color, page.stdout)

    def test_a_cancelled_palette_and_frame_change_nothing(self):
        d = self.design(self.form)
        frame = d.frame()
        before = os.stat(self.form)
        DISPLAY.click(frame, *STANDARD_TEXT_BUTTON)
        palette = DISPLAY.wait_window(PALETTE)
        DISPLAY.click(palette, *cell(6, 2))
        DISPLAY.click(palette, *PALETTE_CANCEL)
        DISPLAY.wait_gone(palette)
        self.assertEqual(self.swatch_pixels(frame, STANDARD_TEXT_SWATCH), {(0, 0, 0)})
        DISPLAY.click(frame, *CANCEL)
        status, _, err = d.finish()
        self.assertEqual(status, 0, err)
        self.assertEqual(self.read_form(), FORM)
        self.assertEqual(os.stat(self.form).st_ino, before.st_ino, "the file was not replaced")

    def test_browse_for_a_header_file(self):
        header = os.path.join(self.dir, "header.htmf")
        with open(header, "w") as f:
            f.write("<P>header</P>\n")
        d = self.design(self.form)
        frame = d.frame()
        DISPLAY.click(frame, *TAB_INCLUDES)
        DISPLAY.click(frame, *BROWSE_HEADER)
        # The chooser opens in the working directory, where the names are
        # typed (the chooser completes what is typed from the files shown).
        chooser = DISPLAY.wait_window("Open")
        # A file that does not exist is refused: the chooser says why and
        # comes back.
        DISPLAY.key(chooser, "ctrl+a")
        DISPLAY.type("missing")
        DISPLAY.key(chooser, "Return")
        alert = DISPLAY.wait_window("Open", exclude=(chooser,))
        DISPLAY.key(alert, "Return")
        DISPLAY.wait_gone(alert)
        chooser = DISPLAY.wait_window("Open")
        DISPLAY.key(chooser, "ctrl+a")
        DISPLAY.type("header")
        DISPLAY.key(chooser, "Return")
        time.sleep(0.3)
        DISPLAY.click(frame, *OK)
        status, _, err = d.finish()
        self.assertEqual(status, 0, err)
        self.assertEqual(stored_value(self.read_form(), "WebPageHeader"), '"%s"' % header)

    def test_the_margin_takes_digits_only_and_the_frame_refuses_a_bad_value(self):
        d = self.design(self.form)
        frame = d.frame()
        DISPLAY.click(frame, *LEFT_MARGIN_EDIT)
        DISPLAY.key(frame, "ctrl+a")
        DISPLAY.type("99999999999")
        DISPLAY.click(frame, *OK)
        # The page refuses a margin outside the integer's range: a message,
        # and the frame stays open with nothing written.
        alert = DISPLAY.wait_window(FRAME, exclude=(frame,))
        self.assertIn(frame, DISPLAY.windows(FRAME))
        DISPLAY.key(alert, "Return")
        DISPLAY.wait_gone(alert)
        self.assertEqual(self.read_form(), FORM)

        DISPLAY.click(frame, *LEFT_MARGIN_EDIT)
        DISPLAY.key(frame, "ctrl+a")
        DISPLAY.type("12ab3")
        DISPLAY.click(frame, *OK)
        status, _, err = d.finish()
        self.assertEqual(status, 0, err)
        self.assertEqual(stored_value(self.read_form(), "WebBodyLeftMargin"), "123")

    def test_new_starts_a_form_in_the_default_state(self):
        new = os.path.join(self.dir, "new.frm")
        d = self.design("--new", new)
        frame = d.frame()
        DISPLAY.click(frame, *CANCEL)
        status, _, err = d.finish()
        self.assertEqual(status, 0, err)
        with open(new) as f:
            text = f.read()
        self.assertTrue(text.startswith("Begin Form Form1\n"), text)
        self.assertIn("Begin ZefaLib.Zefa Zefa1\n", text)
        self.assertEqual(stored_value(text, "WebBodyLeftMargin"), "-1")
        again = subprocess.run([os.path.join(BIN, "zefa-design"), "--new", new], env=DISPLAY.env(),
                               capture_output=True, text=True, timeout=30)
        self.assertEqual(again.returncode, 1)
        self.assertIn("exists", again.stderr)


class CommandLineTest(unittest.TestCase):
    """What needs no display: usage, --help, --version, and no display."""

    def run_tool(self, *args, env=None):
        return subprocess.run([os.path.join(BIN, "zefa-design"), *args], env=env, capture_output=True, text=True,
                              timeout=30)

    def test_options(self):
        self.assertEqual(self.run_tool("--version").stdout, "zefa-design 1.0.0.1\n")
        helped = self.run_tool("--help")
        self.assertEqual(helped.returncode, 0)
        self.assertIn("usage: zefa-design FORM.frm [CONTROL]", helped.stdout)
        for args, reason in [((), "no form file given"), (("--bogus", "a.frm"), "unknown option --bogus"),
                             (("a.frm", "Zefa1", "extra"), "unexpected argument extra"),
                             (("--new", "a.frm", "Zefa1"), "--new takes a form file only")]:
            result = self.run_tool(*args)
            self.assertEqual(result.returncode, 2, args)
            self.assertEqual(result.stderr.splitlines()[0], "zefa-design: " + reason)

    def test_without_a_display_one_line_and_exit_1(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for extra in ({}, {"DISPLAY": ":32767"}):
            result = self.run_tool("site.frm", env=dict(env, **extra))
            self.assertEqual(result.returncode, 1)
            self.assertEqual(len(result.stderr.splitlines()), 1, result.stderr)
            self.assertTrue(result.stderr.startswith("zefa-design: "), result.stderr)


def main():
    global BIN, DISPLAY
    parser = argparse.ArgumentParser()
    parser.add_argument("--bin", required=True)
    args, rest = parser.parse_known_args()
    BIN = os.path.abspath(args.bin)
    DISPLAY = xdisplay.start_display_or_skip()
    try:
        program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    finally:
        DISPLAY.stop()
    sys.exit(0 if program.result.wasSuccessful() else 1)


if __name__ == "__main__":
    main()
