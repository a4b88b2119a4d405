"""The exact bytes Kovo writes for a request.

Kovo's page depends on one thing only: whether the field LNAME read as
exactly "Groucho".  Everything else comes from the stored state of its form
(the gallery colours below, with the web styling switched on) and from the
fixed sequence of member calls of its Load handler.  The page is rebuilt here
from the markup rules of the tag members, independently of the control's
code, so that a wrong byte anywhere in the chain shows.
"""

HEADER = b"HTTP/1.0 200 OK\nMIME-version: 1.0\nContent-Type: text/html\n\n"

# The stored state of Zefa1 on Form1, as colour texts in the control's
# notation (low byte red, high byte blue).
STORED_COLORS = {
    "standard": "3300ff",
    "bold": "ff0000",
    "italic": "ffffff",
    "underlined": "66ffff",
    "link": "0xcc0000",
    "alink": "0xcc0000",
    "vlink": "0xcc0000",
    "background": "ff6699",
}
SOUND_LOOP = -1


def to_html_color(text):
    """The six-digit RRGGBB form of a colour text, read as strtol(…, 16) does."""
    s = text.lstrip(" \t\n\r\f\v")
    negative = False
    if s[:1] in ("+", "-"):
        negative = s[0] == "-"
        s = s[1:]
    if s[:2].lower() == "0x" and len(s) > 2 and s[2] in "0123456789abcdefABCDEF":
        s = s[2:]
    digits = ""
    for ch in s:
        if ch not in "0123456789abcdefABCDEF":
            break
        digits += ch
    value = int(digits, 16) if digits else 0
    value = -value if negative else value
    value = max(-(2 ** 31), min(2 ** 31 - 1, value)) & 0xFFFFFFFF
    red, green, blue = value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF
    return "%06X" % (red * 65536 + green * 256 + blue)


class _Page:
    def __init__(self, colors):
        self.parts = []
        self.style = True
        self.html = {k: to_html_color(v) for k, v in colors.items()}

    def w(self, text):
        self.parts.append(text)

    def _start(self, tag, color):
        if self.style:
            self.w("<FONT COLOR = %s>\n" % self.html[color])
        self.w("<%s>" % tag)

    def _end(self, tag):
        self.w("</%s>" % tag)
        if self.style:
            self.w("</FONT>")

    def start_bold(self):
        self._start("B", "bold")

    def end_bold(self):
        self._end("B")

    def start_italic(self):
        self._start("I", "italic")

    def end_italic(self):
        self._end("I")

    def start_underlined(self):
        self._start("U", "underlined")

    def end_underlined(self):
        self._end("U")

    def do_bold(self, text):
        self.start_bold(); self.w(text); self.end_bold()

    def do_italic(self, text):
        self.start_italic(); self.w(text); self.end_italic()

    def do_underlined(self, text):
        self.start_underlined(); self.w(text); self.end_underlined()

    def do_iu(self, text):
        self.start_italic(); self.do_underlined(text); self.end_italic()

    def html_out(self, text):
        self.w(text + "\n")

    def demo_block(self):
        for call in (
            lambda: self.html_out("This is standard text"),
            lambda: self.do_italic("this is italic"),
            lambda: self.do_bold("Bold Text"),
            lambda: self.do_underlined("Underlined text"),
            lambda: (self.start_bold(), self.do_italic("BI"), self.end_bold()),
            lambda: (self.start_bold(), self.do_underlined("BU"), self.end_bold()),
            lambda: self.do_iu("IU"),
            lambda: (self.start_bold(), self.do_iu("BIU"), self.end_bold()),
        ):
            call()
            self.w("<BR>")

    def start_body(self):
        if self.style:
            h = self.html
            self.w('<BODY  TEXT="%s" BGCOLOR="%s" LINK="%s" ALINK="%s" VLINK="%s">\n'
                   % (h["standard"], h["background"], h["link"], h["alink"], h["vlink"]))
            self.w("<BGSOUND LOOP = %d SRC =  >\n" % SOUND_LOOP)
        else:
            self.w("<BODY  >\n")


def kovo_body(validated, colors=None, styled=True):
    """The page after the response header, as bytes.  COLORS and STYLED
    stand for another stored state of Zefa1: its colour texts, and whether
    it switches the web styling on."""
    p = _Page(colors or STORED_COLORS)
    p.style = styled
    p.w("<HTML>\n")
    p.w("<HEAD>\n")
    p.w("<TITLE>This is a test title</TITLE>\n")
    p.w("</HEAD>\n")
    p.start_body()
    p.w("<CENTER>")
    p.w("<h2>Validation Results:</h2>")
    p.w("</CENTER>")
    p.html_out("Your name has ")
    if not validated:
        p.do_bold("not ")
    p.html_out("been validated ")
    p.do_italic("successfully.")
    p.w("<HR><HR>")
    p.w("<CENTER>")
    p.w("<H2>And now for a demo of the Daz Adave Rudivuz!</H2>")
    p.w("</CENTER>")
    p.w("<HR>")
    p.w("<H4>Gallery ON!</H4>")
    p.demo_block()
    p.w("<HR>")
    p.w("<H4>Gallery OFF.</H4>")
    p.style = False
    p.demo_block()
    p.w("<HR>")
    p.w("</BODY>\n")
    p.w("</HTML>\n")
    return "".join(p.parts).encode("ascii")


def kovo_output(validated, colors=None, styled=True):
    """Everything Kovo writes to standard output: header and page."""
    return HEADER + kovo_body(validated, colors, styled)


# Requests every test of Kovo runs, with whether the name is validated.  Each
# is (label, method, query string or None, body or None, cookie or None).
REQUESTS = [
    ("exact name", "GET", "LNAME=Groucho", None, None, True),
    ("lower case", "GET", "LNAME=groucho", None, None, False),
    ("upper case", "GET", "LNAME=GROUCHO", None, None, False),
    ("trailing blank", "GET", "LNAME=Groucho+", None, None, False),
    ("trailing blank escaped", "GET", "LNAME=Groucho%20", None, None, False),
    ("no LNAME", "GET", "FNAME=Groucho", None, None, False),
    ("no query", "GET", None, None, None, False),
    ("several LNAME, first decides", "GET", "LNAME=Groucho&LNAME=Harpo", None, None, True),
    ("several LNAME, first differs", "GET", "LNAME=Harpo&LNAME=Groucho", None, None, False),
    ("escaped name", "GET", "LNAME=%47roucho", None, None, True),
    ("POST body", "POST", None, "LNAME=Groucho", None, True),
    ("POST body differs", "POST", None, "LNAME=Chico", None, False),
    ("POST body before query", "POST", "LNAME=Harpo", "LNAME=Groucho", None, True),
    ("cookie", "GET", None, None, "LNAME=Groucho", True),
    ("cookie before query", "GET", "LNAME=Groucho", None, "LNAME=Zeppo", False),
    # A browser joins its cookies with "; ", which is no field separator here:
    # the first cookie's value swallows the rest.
    ("second of two cookies", "GET", None, None, "theme=dark; LNAME=Groucho", False),
]
