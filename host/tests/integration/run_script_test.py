"""`./scripts/run` as a developer uses it, on a built tree: it reuses a stand-in service already
listening on the service's port, refuses a port that something else holds, and a Ctrl-C closes the
window the way its close button does. Each case runs in a network of its own (so the port is
free for it) with a temporary home, under a private display.

Run one case: run_script_test.py CASE --build-dir <build> --service <kobrel-service>
"""

import argparse
import os
import signal
import socket
import subprocess
import tempfile
import threading

from case_runner import cases_in
from machine_pace import scaled
from program_session import StandInService, run_in_private_network
from x_session import XSession, run_in_private_session, wait_until

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))))
BASE = "http://127.0.0.1:8650"
TITLE = "Kobrel"


class Run:
    """One `./scripts/run` in a process group of its own, as a terminal's foreground job."""

    def __init__(self, session, build_dir):
        # With the program's debug log, which notes when the page has shown its first screen.
        env = dict(session.env, KOBREL_BUILD_DIR=build_dir, G_MESSAGES_DEBUG="kobrel")
        self.process = subprocess.Popen([os.path.join(ROOT, "scripts", "run")], env=env,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                        start_new_session=True)
        self.lines = []
        self._reader = threading.Thread(target=self._read, daemon=True)
        self._reader.start()

    def _read(self):
        for line in iter(self.process.stdout.readline, b""):
            self.lines.append(line.decode(errors="replace").rstrip("\n"))

    def output(self):
        return "\n".join(self.lines)

    def descendants(self):
        """Every process started under the run (the service and the program run in sessions of
        their own, but are still its children)."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open(f"/proc/{entry}/stat") as stat:
                        parent = int(stat.read().rsplit(")", 1)[1].split()[1])
                except (OSError, ValueError, IndexError):
                    continue
                children.setdefault(parent, []).append(int(entry))
        found, pending = [], [self.process.pid]
        while pending:
            pid = pending.pop()
            for child in children.get(pid, []):
                found.append(child)
                pending.append(child)
        return found

    def finish(self, timeout=60):
        try:
            self.process.wait(timeout=scaled(timeout))
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
            raise AssertionError(f"./scripts/run did not end; output:\n{self.output()}") from None
        self._reader.join(timeout=5)
        return self.process.returncode


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except OSError:
        return False


def wait_for_window(session, run):
    def window():
        if run.process.poll() is not None:
            raise AssertionError(f"./scripts/run ended before its window:\n{run.output()}")
        return session.top_level_windows(TITLE)
    return wait_until(window, timeout=120, what="the program's window")


def case_second_run_uses_running_service(session, options):
    home = tempfile.mkdtemp(dir=session.home)
    running = StandInService(options.service, BASE, home)
    try:
        run = Run(session, options.build_dir)
        window = wait_for_window(session, run)
        session.request_close(window[0]["id"])
        assert run.finish() == 0, run.output()
        assert "already listening on http://127.0.0.1:8650" in run.output(), run.output()
        # It started no service of its own, and left the one it found running.
        assert running.process.poll() is None
        assert running.call("/api/health")["status"] == "ok"
    finally:
        running.close()


def case_taken_port_refused(session, options):
    with socket.socket() as other:
        other.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        other.bind(("127.0.0.1", 8650))
        other.listen(8)
        # Something that takes connections and never speaks HTTP.
        threading.Thread(target=lambda: [other.accept() for _ in range(8)], daemon=True).start()
        run = Run(session, options.build_dir)
        code = run.finish()
    assert code != 0, run.output()
    assert "port 8650 is taken by a program that is not the stand-in training service" in \
        run.output(), run.output()
    assert not session.top_level_windows(TITLE)


def case_ctrl_c_closes_like_a_close(session, options):
    run = Run(session, options.build_dir)
    wait_for_window(session, run)
    wait_until(lambda: any("first screen painted" in l for l in run.lines), timeout=60,
               what="the page's first screen")
    assert any("stand-in training service on" in l for l in run.lines), run.output()
    started = run.descendants()
    assert started, "the run started nothing"
    # What a terminal does on Ctrl-C: SIGINT to its whole foreground process group.
    os.killpg(run.process.pid, signal.SIGINT)
    assert run.finish() == 0, run.output()
    assert "ended unexpectedly" not in run.output(), run.output()
    assert not session.top_level_windows(TITLE)
    wait_until(lambda: not any(alive(pid) for pid in started), timeout=20,
               what="every process of the run to end")


CASES = cases_in(globals())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--service", required=True)
    options = parser.parse_args()
    with XSession() as session:
        CASES[options.case](session, options)
    print(f"{options.case}: ok")


if __name__ == "__main__":
    run_in_private_network(lambda: run_in_private_session(main))
