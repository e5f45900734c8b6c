#!/usr/bin/env python3
"""Start-up benchmark of the desktop host (not a test; it prints figures and never fails on them).

How to run, after a build (default build directory /work/main/build or $KOBREL_BUILD_DIR):

    python3 host/bench/shell-startup.py [--runs 5] [--host <build>/host/test-hosts/kobrel-automation]

It runs each launch under a private Xvfb display and session bus with a temporary profile and prints,
per launch and summarised, the time from starting the process to the entry page's load event and the
peak proportional set size (PSS) of the host's whole process tree (UI, web and network processes),
sampled every 20 ms until one second after the load event. The launch goes through WebKitWebDriver
against the automation build (the only build that can report its page's load time); the program
users run is the same code without the automation hooks. The first launch has a cold profile.
"""

import argparse
import os
import statistics
import sys
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "integration"))

from webdriver_client import WebDriver  # noqa: E402
from x_session import XSession, run_in_private_session  # noqa: E402


def process_tree(root_pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except OSError:
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [root_pid]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def pss_kib(pid):
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return 0


def one_launch(session, driver, host):
    started = time.time() * 1000.0
    driver.start_session(host)
    window = session.wait_for_windows("Kobrel")[0]
    pid = session.window_pid(window["id"])
    peak = 0
    load_end = None
    sample_until = None
    while sample_until is None or time.time() < sample_until:
        peak = max(peak, sum(pss_kib(p) for p in process_tree(pid)))
        if load_end is None:
            load_end = driver.execute(
                "const n = performance.getEntriesByType('navigation')[0];"
                "return n && n.loadEventEnd > 0 ? performance.timeOrigin + n.loadEventEnd : null")
            if load_end is not None:
                sample_until = time.time() + 1.0
        time.sleep(0.02)
    session.request_close(window["id"])
    while os.path.exists(f"/proc/{pid}") and open(f"/proc/{pid}/stat").read().split()[2] != "Z":
        time.sleep(0.02)
    driver.forget_session()
    return load_end - started, peak / 1024.0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.environ.get("KOBREL_BUILD_DIR", os.path.join(ROOT, "build"))
    parser.add_argument("--host", default=os.path.join(build, "host", "test-hosts",
                                                       "kobrel-automation"))
    parser.add_argument("--webdriver", default="/usr/bin/WebKitWebDriver")
    parser.add_argument("--runs", type=int, default=5)
    options = parser.parse_args()
    with XSession() as session, WebDriver(session.env, options.webdriver) as driver:
        results = []
        for run in range(options.runs):
            load_ms, peak_mib = one_launch(session, driver, options.host)
            results.append((load_ms, peak_mib))
            print(f"launch {run + 1}{' (cold)' if run == 0 else ''}: "
                  f"start to load finished {load_ms:7.1f} ms, peak PSS {peak_mib:6.1f} MiB")
    loads = [r[0] for r in results]
    peaks = [r[1] for r in results]
    print(f"start to load finished: median {statistics.median(loads):.1f} ms, "
          f"min {min(loads):.1f} ms, max {max(loads):.1f} ms")
    print(f"peak PSS of the process tree: median {statistics.median(peaks):.1f} MiB, "
          f"max {max(peaks):.1f} MiB")


if __name__ == "__main__":
    run_in_private_session(main)
