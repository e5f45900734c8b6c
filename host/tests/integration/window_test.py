"""The host's window as the window system reports it, and how the process starts and ends.

Run one case: window_test.py CASE --host <kobrel> --test-hosts <dir>
"""

import argparse
import os
import signal
import subprocess
import time

from case_runner import cases_in
from x_session import XSession, finish, run_in_private_session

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
    time.sleep(0.5)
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
