"""Time from starting zefa-design to its first frame on screen, under Xvfb.

    /usr/bin/python3 bench/design/first_paint.py BUILD/bin [RUNS]   (default 20)

Each run starts `zefa-design --exit-on-paint FORM` on a private Xvfb and
takes the wall time until the process has ended: the process start, loading
Zefa.so, the control made from the form's stored state, the connection to
the display, the property frame built, mapped and painted, the frame synced
with the server, and the exit.  Prints every run and the median against the
goal of 150 ms."""

import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "support"))
import xdisplay  # noqa: E402

GOAL_MS = 150.0

FORM = """Begin Form Site
   Caption = "Site"
   Begin ZefaLib.Zefa Zefa1
      WebStandardTextColor = "3399ff"
      WebBodyLeftMargin = 5
      UseWebStyleProperties = True
   End
End
"""


def main():
    if len(sys.argv) < 2:
        sys.exit("usage: first_paint.py BUILD/bin [RUNS]")
    tool = os.path.join(os.path.abspath(sys.argv[1]), "zefa-design")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 20
    display = xdisplay.Display()
    problem = display.start()
    if problem:
        sys.exit("first_paint.py: " + problem)
    try:
        with tempfile.TemporaryDirectory() as folder:
            form = os.path.join(folder, "site.frm")
            with open(form, "w") as f:
                f.write(FORM)
            times = []
            for run in range(runs):
                start = time.monotonic()
                result = subprocess.run([tool, "--exit-on-paint", form], env=display.env(), capture_output=True)
                elapsed = (time.monotonic() - start) * 1000.0
                if result.returncode != 0:
                    sys.exit("zefa-design failed: " + result.stderr.decode(errors="replace"))
                times.append(elapsed)
                print("run %2d: %6.1f ms" % (run + 1, elapsed))
    finally:
        display.stop()
    median = statistics.median(times)
    print("start to first painted frame: median %.1f ms of %d runs (min %.1f, max %.1f); goal <= %.0f ms: %s" %
          (median, runs, min(times), max(times), GOAL_MS, "met" if median <= GOAL_MS else "NOT met"))


if __name__ == "__main__":
    main()
