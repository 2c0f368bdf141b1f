#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs one batch and measures its tail: the core-seconds left idle at its end.

The converter writes one report line per file as the file ends (--report); this program
watches the report and notes when each line arrives. With N workers the last N files to
end are each worker's last; every core whose worker ended before the batch did waited
for the rest: tail = sum over those N files of (end of the batch - end of that file).

usage: tail_probe.py CORES REPORT -- COMMAND...
prints: "<wall seconds> <tail core-seconds> <tail share of the core-seconds>"
"""
import os
import subprocess
import sys
import time


def main():
    cores, report = int(sys.argv[1]), sys.argv[2]
    command = sys.argv[sys.argv.index("--") + 1:]
    if os.path.exists(report):
        os.remove(report)
    start = time.monotonic()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    ends, seen = [], 0
    while True:
        running = proc.poll() is None
        try:
            with open(report, "rb") as f:
                lines = f.read().count(b"\n")
        except FileNotFoundError:
            lines = 0
        now = time.monotonic() - start
        ends += [now] * (lines - seen)
        seen = lines
        if not running:
            break
        time.sleep(0.01)
    if proc.returncode != 0:
        sys.exit("tail_probe: the batch failed (exit %d)" % proc.returncode)
    wall = time.monotonic() - start
    last = sorted(ends)[-cores:]
    tail = sum(max(ends) - t for t in last)
    print("%.2f %.2f %.3f" % (wall, tail, tail / (cores * max(ends))))


if __name__ == "__main__":
    main()
