#!/usr/bin/env python3
"""Cost per body byte of whole CGI processes as the body grows.

    bench/request/scale.py [--rounds N] [BUILD-DIR...]     (defaults: 7, build)

Runs scale_request (the engine's measurement program with the request
limits lifted) on POST bodies of distinct fields (f1=v1&f2=v2&..., the
bodies of measure.sh and hostile_bench) of 4 and 64 MiB, each a fresh
process as a web server starts it; the sizes (and the builds, when several
are given, e.g. an old one beside the new) take turns round by round.  For
each build and size it prints the medians of the processor time (user and
system, from wait4) and of the wall time, per body byte, and the ratio of
the large body's figure to the small one's.  Every process starts from
nothing, as a CGI request does: no pages are left over from an earlier body.
"""
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from bodies import distinct_fields  # noqa: E402

SIZES_MIB = (4, 64)


def run(program, body_path, size, wanted):
    env = {"REQUEST_METHOD": "POST", "CONTENT_LENGTH": str(size), "QUERY_STRING": "",
           "GATEWAY_INTERFACE": "CGI/1.1"}
    with open(body_path, "rb") as body:
        start = time.perf_counter()
        child = subprocess.Popen([program, wanted], stdin=body, stdout=subprocess.PIPE, env=env)
        page = child.stdout.read()
        _, status, usage = os.wait4(child.pid, 0)
        wall = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    if child.returncode != 0 or ("<P>v%s</P>" % wanted[1:]).encode() not in page:
        sys.exit("%s: wrong answer for %d bytes (exit %d)" % (program, size, child.returncode))
    return usage.ru_utime + usage.ru_stime, wall


def main():
    args = sys.argv[1:]
    rounds = 7
    if len(args) >= 2 and args[0] == "--rounds":
        rounds = int(args[1])
        args = args[2:]
    builds = args or ["build"]
    programs = [os.path.abspath(os.path.join(build, "bench", "scale_request")) for build in builds]
    with tempfile.TemporaryDirectory() as work:
        bodies = {}
        for mib in SIZES_MIB:
            body, wanted = distinct_fields(mib << 20)
            path = os.path.join(work, "body%d" % mib)
            with open(path, "wb") as out:
                out.write(body)
            bodies[mib] = (path, wanted)
        cpu = {(p, mib): [] for p in programs for mib in SIZES_MIB}
        wall = {(p, mib): [] for p in programs for mib in SIZES_MIB}
        for _ in range(rounds):
            for program in programs:
                for mib in SIZES_MIB:
                    path, wanted = bodies[mib]
                    c, w = run(program, path, mib << 20, wanted)
                    cpu[program, mib].append(c * 1e9 / (mib << 20))
                    wall[program, mib].append(w * 1e9 / (mib << 20))
    small, large = SIZES_MIB
    for build, program in zip(builds, programs):
        print("%s (%d rounds)" % (build, rounds))
        print("  %-8s %14s %14s" % ("body", "cpu ns/byte", "wall ns/byte"))
        for mib in SIZES_MIB:
            print("  %-8s %14.2f %14.2f" % ("%d MiB" % mib, statistics.median(cpu[program, mib]),
                                            statistics.median(wall[program, mib])))
        print("  %d MiB / %d MiB per byte: cpu %.2f, wall %.2f (goal: at most 1.3)" % (
            large, small, statistics.median(cpu[program, large]) / statistics.median(cpu[program, small]),
            statistics.median(wall[program, large]) / statistics.median(wall[program, small])))


if __name__ == "__main__":
    main()
