"""A private X display for tests of real windows: Xvfb on a free display
number, windows found and driven with xdotool, screenshots through
ImageMagick's import read with PIL.

A test that cannot start a display server skips (exit status SKIP, which
CTest is told to count as skipped) with the reason on standard error."""

import os
import shutil
import subprocess
import sys
import time

SKIP = 77


def skip(reason):
    print("SKIPPED: " + reason, file=sys.stderr)
    sys.exit(SKIP)


def missing_tools():
    return [t for t in ("Xvfb", "xdotool", "import") if shutil.which(t) is None]


class Display:
    """Xvfb on the first free display number, which it reports itself
    (-displayfd), so parallel tests never collide."""

    def __init__(self, width=1024, height=768):
        self.process = None
        self.name = None
        self.size = (width, height)

    def start(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "%dx%dx24" % self.size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        os.close(write_end)
        number = b""
        with os.fdopen(read_end, "rb") as pipe:
            number = pipe.readline().strip()
        if not number:
            err = self.process.stderr.read().decode(errors="replace").strip().splitlines()
            self.process.wait()
            return "Xvfb did not start: " + (err[-1] if err else "no reason given")
        self.name = ":" + number.decode()
        return None

    def stop(self):
        if self.process is not None and self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()

    def env(self, **extra):
        """The environment of a program on this display; under the
        sanitizers, the X font libraries' lifetime caches are not leaks."""
        env = dict(os.environ)
        env["DISPLAY"] = self.name
        supp = os.path.join(os.path.dirname(os.path.abspath(__file__)), "lsan-x11.supp")
        lsan = env.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + "suppressions=" + supp
        env.update(extra)
        return env

    def run(self, *args, check=True):
        result = subprocess.run(list(args), env=self.env(), capture_output=True, text=True, timeout=30)
        if check and result.returncode != 0:
            raise RuntimeError("%s failed: %s" % (" ".join(args), result.stderr.strip()))
        return result.stdout

    # --- windows -----------------------------------------------------------
    def windows(self, name):
        """Ids of the mapped windows whose name contains name, oldest first."""
        out = self.run("xdotool", "search", "--onlyvisible", "--name", name, check=False)
        return [int(w) for w in out.split()]

    def wait_window(self, name, count=1, timeout=10.0, exclude=()):
        """The newest mapped window named name once at least count are open."""
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            found = [w for w in self.windows(name) if w not in exclude]
            if len(found) >= count:
                return found[-1]
            time.sleep(0.05)
        raise AssertionError("no window named %r appeared" % name)

    def wait_gone(self, window, timeout=10.0):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if window not in self.windows(""):
                return
            time.sleep(0.05)
        raise AssertionError("window %d is still open" % window)

    def click(self, window, x, y):
        """A left click at pixel x, y of the window."""
        self.run("xdotool", "mousemove", "--window", str(window), str(x), str(y), "click", "1")
        self.settle()

    def key(self, window, *keys):
        """Keys (xdotool names: Return, Escape, ctrl+a) to the window the
        pointer is in, moved into window first."""
        self.run("xdotool", "mousemove", "--window", str(window), "1", "1")
        self.run("xdotool", "key", "--delay", "20", *keys)
        self.settle()

    def type(self, text):
        self.run("xdotool", "type", "--delay", "20", text)
        self.settle()

    def settle(self):
        # The program handles the event and redraws before the next look.
        time.sleep(0.25)

    # --- the screen --------------------------------------------------------
    def screenshot(self, window, path=None):
        """The window's pixels as a PIL image (RGB); saved to path when given."""
        from PIL import Image
        import io
        png = subprocess.run(["import", "-window", str(window), "png:-"], env=self.env(),
                             capture_output=True, timeout=30, check=True).stdout
        image = Image.open(io.BytesIO(png)).convert("RGB")
        if path:
            image.save(path)
        return image


def start_display_or_skip():
    missing = missing_tools()
    if missing:
        skip("no display server can be started: missing " + ", ".join(missing) +
             " (scripts/install-deps.sh --test installs xvfb, xdotool, imagemagick)")
    display = Display()
    problem = display.start()
    if problem:
        skip("no display server can be started: " + problem)
    return display
