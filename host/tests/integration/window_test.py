"""The host's window as the window system reports it, and how the process starts and ends.

Run one case: window_test.py CASE --host <kobrel> --test-hosts <dir>
"""

import argparse
import os
import signal
import socket
import subprocess
import time

from case_runner import cases_in
from x_session import (XSession, entries_open_to_others, finish, quiet_period,
                       run_in_private_session, wait_until)

TITLE = "Kobrel"
BACKGROUND = (0x07, 0x10, 0x18)


def launch_and_wait(session, binary, args=()):
    process = session.launch([binary, *args])
    windows = session.wait_for_windows(TITLE)
    return process, windows[0]


def case_window_properties(session, hosts):
    process, window = launch_and_wait(session, hosts.host)
    assert (window["width"], window["height"]) == (1440, 860), window
    hints = session.property_text(window["id"], "WM_NORMAL_HINTS")
    assert "program specified minimum size: 1024 by 650" in hints, hints
    assert 'WM_NAME(STRING) = "Kobrel"' in session.property_text(window["id"], "WM_NAME")
    assert '"Kobrel"' in session.property_text(window["id"], "_NET_WM_NAME")
    assert session.icon_size(window["id"]) == (32, 32, 32 * 32)
    assert session.window_pid(window["id"]) == process.pid


def case_scaled_display(session, hosts):
    # Sizes are logical pixels: on a display at scale 2 the window opens at twice the size.
    env = dict(session.env, GDK_SCALE="2")
    process = session.launch([hosts.host], env=env)
    window = session.wait_for_windows(TITLE)[0]
    assert (window["width"], window["height"]) == (2880, 1720), window
    hints = session.property_text(window["id"], "WM_NORMAL_HINTS")
    assert "program specified minimum size: 2048 by 1300" in hints, hints
    session.request_close(window["id"])
    assert finish(process)[0] == 0


def case_background_before_page(session, hosts):
    # The blank-page host's page draws nothing, so every pixel shows the host's own painting.
    _, window = launch_and_wait(session, os.path.join(hosts.test_hosts, "kobrel-blank-page"))
    quiet_period(0.5)
    for x, y in ((720, 430), (1400, 840), (30, 800)):
        assert session.pixel(x, y) == BACKGROUND, (x, y, session.pixel(x, y))


def case_close_exits_zero(session, hosts):
    process, window = launch_and_wait(session, hosts.host)
    session.request_close(window["id"])
    code, err = finish(process)
    assert code == 0, (code, err)
    assert not session.top_level_windows(TITLE)


def case_sigterm_exits_zero(session, hosts):
    process, _ = launch_and_wait(session, hosts.host)
    process.send_signal(signal.SIGTERM)
    code, err = finish(process)
    assert code == 0, (code, err)


def case_no_display(session, hosts):
    env = {k: v for k, v in session.env.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    process = session.launch([hosts.host], env=env)
    code, err = finish(process)
    assert code == 101, (code, err)
    assert "error while running marvane: " in err, err


def case_arguments_ignored(session, hosts):
    # Options GTK itself would act on must have no effect: the program reads no arguments.
    args = ["--display=:4242", "--gtk-debug=all", "--help", "--version", "index.html"]
    process, window = launch_and_wait(session, hosts.host, args)
    assert (window["width"], window["height"]) == (1440, 860), window
    assert process.poll() is None
    session.request_close(window["id"])
    assert finish(process)[0] == 0


def case_display_lost_exits_101(session, hosts):
    # The display going away under a running window is a failure, not a normal end.
    process, _ = launch_and_wait(session, hosts.host)
    session.xvfb.terminate()
    session.xvfb.wait()
    code, err = finish(process)
    assert code == 101, (code, err)
    assert "lost its connection to the display" in err, err

def case_two_launches(session, hosts):
    first = session.launch([hosts.host])
    second = session.launch([hosts.host])
    windows = session.wait_for_windows(TITLE, count=2)
    assert sorted(session.window_pid(w["id"]) for w in windows) == sorted([first.pid, second.pid])
    for window in windows:
        session.request_close(window["id"])
    assert finish(first)[0] == 0 and finish(second)[0] == 0


def case_failing_context(session, hosts):
    process = session.launch([os.path.join(hosts.test_hosts, "kobrel-failing-context")])
    seen = []
    while process.poll() is None:
        seen += session.top_level_windows()
        time.sleep(0.05)
    code, err = finish(process)
    assert code == 101, (code, err)
    assert "the generated context failed while it was being created" in err, err
    assert not seen and not session.top_level_windows(), seen


def case_callback_fault_exits_101(session, hosts):
    process = session.launch([os.path.join(hosts.test_hosts, "kobrel-faulting-callback")])
    code, err = finish(process, timeout=45)  # a swallowed fault leaves the window running
    assert code == 101, (code, err)
    assert "fault in a window callback: a late answer found its page gone" in err, err
    assert not session.top_level_windows(), session.top_level_windows()


def case_missing_runtime(session, hosts):
    process = session.launch([os.path.join(hosts.test_hosts, "kobrel-missing-runtime")])
    dialog = session.wait_for_windows("Error")[0]
    assert not session.top_level_windows(TITLE)
    assert process.poll() is None  # the box is modal: the process waits for the user
    session.request_close(dialog["id"])
    code, err = finish(process)
    assert code == 101, (code, err)
    assert "Failed to setup app: " in err and "WebKitGTK" in err, err
    assert not session.top_level_windows()


def case_shipped_host_has_no_automation(session, hosts):
    # Remote control must be impossible in the program users run: it does not even import the calls.
    def imports(binary):
        return subprocess.run(["nm", "-D", "--undefined-only", binary], capture_output=True,
                              text=True, check=True).stdout
    assert "webkit_web_context_set_automation_allowed" not in imports(hosts.host)
    automation = os.path.join(hosts.test_hosts, "kobrel-automation")
    assert "webkit_web_context_set_automation_allowed" in imports(automation)


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def port_open(port):
    with socket.socket() as probe:
        probe.settimeout(1)
        return probe.connect_ex(("127.0.0.1", port)) == 0


def process_tree(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as status:
                parent = int(status.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [root]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def listening_sockets(pids):
    """The TCP sockets in the listening state that any of `pids` holds."""
    listening = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        with open(table) as rows:
            for row in list(rows)[1:]:
                fields = row.split()
                if fields[3] == "0A":
                    listening.add(fields[9])
    held = set()
    for pid in pids:
        try:
            for fd in os.listdir(f"/proc/{pid}/fd"):
                target = os.readlink(f"/proc/{pid}/fd/{fd}")
                if target.startswith("socket:["):
                    held.add(target[len("socket:["):-1])
        except OSError:
            continue
    return held & listening


def case_inspector_variables_open_no_port(session, hosts):
    # Both variables would make WebKit listen for remote inspectors, unauthenticated. The test build
    # keeps them for its driver, which shows that they are honoured where they are not removed.
    ports = (free_port(), free_port())
    env = dict(session.env, WEBKIT_INSPECTOR_SERVER=f"127.0.0.1:{ports[0]}",
               WEBKIT_INSPECTOR_HTTP_SERVER=f"127.0.0.1:{ports[1]}")
    automation = session.launch([os.path.join(hosts.test_hosts, "kobrel-automation")], env=env)
    window = session.wait_for_windows(TITLE)[0]
    wait_until(lambda: port_open(ports[0]) or port_open(ports[1]),
               what="the test build's inspector port")
    session.request_close(window["id"])
    finish(automation)

    process = session.launch([hosts.host], env=env)
    window = session.wait_for_windows(TITLE)[0]
    # Once the page's own process runs, WebKit has long read its environment.
    wait_until(lambda: len(process_tree(process.pid)) > 2, what="the web view's processes")
    assert listening_sockets(process_tree(process.pid)) == set()
    assert not port_open(ports[0]) and not port_open(ports[1])
    session.request_close(window["id"])
    assert finish(process)[0] == 0


def case_profile_private_whatever_the_umask(session, hosts):
    os.umask(0o022)
    process, window = launch_and_wait(session, hosts.host)
    session.request_close(window["id"])
    assert finish(process)[0] == 0
    names = os.listdir(session.env["XDG_DATA_HOME"])
    assert len(names) == 1, names
    profile = [os.path.join(session.env[key], names[0]) for key in ("XDG_DATA_HOME", "XDG_CACHE_HOME")]
    for folder in profile:
        assert os.path.isdir(folder), folder
        assert entries_open_to_others(folder) == [], entries_open_to_others(folder)

    # As an earlier version left them: open to everyone on the computer.
    for folder in profile:
        with open(os.path.join(folder, "earlier-version.txt"), "w") as earlier:
            earlier.write("left by an earlier version")
        for path, folders, files in os.walk(folder):
            os.chmod(path, 0o755)
            for name in files:
                os.chmod(os.path.join(path, name), 0o644)
    process, window = launch_and_wait(session, hosts.host)
    for folder in profile:
        wait_until(lambda folder=folder: entries_open_to_others(folder) == [], what=f"{folder} made private")
    session.request_close(window["id"])
    assert finish(process)[0] == 0



def page_processes(root):
    """The page processes among `root`'s descendants that have not ended, once each has been
    handed its settings by the host (it maps a font then): one killed before is never reported."""
    started = []
    for pid in process_tree(root):
        try:
            with open(f"/proc/{pid}/stat") as status:
                fields = status.read()
            if not fields[fields.index("(") + 1:].startswith("WebKitWebProces") or \
                    fields.rsplit(")", 1)[1].split()[0] == "Z":
                continue
            with open(f"/proc/{pid}/maps") as maps:
                if any(line.rstrip().endswith((".ttc", ".ttf", ".otf")) for line in maps):
                    started.append(pid)
        except OSError:
            continue
    return started


def case_web_process_crash_loop_exits_101(session, hosts):
    # A page process that dies again after every reload: the program must end with 101, not stay a
    # blank window whose close then reports success.
    log_path = os.path.join(session.home, "host.log")
    with open(log_path, "w") as log:  # GLib writes its debug lines to stdout
        process = subprocess.Popen([hosts.host], env=dict(session.env, G_MESSAGES_DEBUG="kobrel"),
                                   stdout=log, stderr=subprocess.STDOUT)
    session.processes.append(process)

    def log_text():
        with open(log_path) as log:
            return log.read()

    # The first page process must have shown the page: one ending before is taken for a runtime
    # that cannot start on this machine.
    wait_until(lambda: "first screen painted" in log_text(), what="the page's first screen")
    killed = set()
    for _ in range(4):
        fresh = wait_until(lambda: [pid for pid in page_processes(process.pid)
                                    if pid not in killed], what="a page process")
        for pid in fresh:
            os.kill(pid, signal.SIGKILL)
        killed.update(fresh)
    try:
        finish(process)
    except AssertionError:
        raise AssertionError(f"the host stayed open without its page:\n{log_text()}") from None
    assert process.returncode == 101, (process.returncode, log_text())
    assert log_text().count("the web view's process ended unexpectedly") == 4, log_text()
    assert "the web view's process kept ending" in log_text(), log_text()
    assert not session.top_level_windows(TITLE)


CASES = cases_in(globals())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--host", required=True)
    parser.add_argument("--test-hosts", required=True)
    options = parser.parse_args()
    size = (3200, 2000) if options.case == "scaled-display" else (1920, 1200)
    with XSession(*size) as session:
        CASES[options.case](session, options)
    print(f"{options.case}: ok")


if __name__ == "__main__":
    run_in_private_session(main)
