#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Runs a command and measures its wall time and the peak memory of its whole process tree.

The resident memory of the command and all its descendants is summed every 20 ms (from
/proc/<pid>/status, VmRSS); the peak of the sums is what N processes running side by side
take together (a single figure from getrusage would give the largest process only).

usage: tree_memory.py COMMAND...
prints: "<wall seconds> <peak MiB>"
"""
import os
import subprocess
import sys
import time


def children():
    kids = {}
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as f:
                ppid = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        kids.setdefault(ppid, []).append(int(pid))
    return kids


def tree_rss_kib(root):
    kids, total, todo = children(), 0, [root]
    while todo:
        pid = todo.pop()
        todo += kids.get(pid, [])
        try:
            with open("/proc/%d/status" % pid) as f:
                for line in f:
                    if line.startswith("VmRSS:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def main():
    start = time.monotonic()
    proc = subprocess.Popen(sys.argv[1:], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    peak = 0
    while proc.poll() is None:
        peak = max(peak, tree_rss_kib(proc.pid))
        time.sleep(0.02)
    wall = time.monotonic() - start
    if proc.returncode != 0:
        sys.exit("tree_memory: the command failed (exit %d)" % proc.returncode)
    print("%.2f %.0f" % (wall, peak / 1024))


if __name__ == "__main__":
    main()
