"""A throw-away desktop for one test: a private Xvfb display, a temporary home with its own XDG
folders, and helpers that ask the X server what a window looks like.

`run_in_private_session` runs a test inside its own `dbus-run-session` whose environment already
points HOME and XDG_* at a temporary folder, so every process launched from the test, including the
services the bus starts on demand, shares one private session bus and nothing touches the machine's
real profile or display.
"""

import ctypes
import os
import re
import shutil
import signal
import stat
import subprocess
import sys
import tempfile
import time

from machine_pace import scaled

# Every time in seconds given to the helpers here is what a quiet eight-core machine needs, with
# room to spare; they scale it to this machine themselves.
DEFAULT_TIMEOUT = 20.0


def wait_until(predicate, timeout=DEFAULT_TIMEOUT, interval=0.05, what="condition"):
    limit = scaled(timeout)
    deadline = time.monotonic() + limit
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out after {limit:.0f} s waiting for {what}")
        time.sleep(interval)


def quiet_period(seconds):
    """Waits out something that must not happen (a refused navigation, a second save): there is no
    condition to wait on, only the time in which it would have happened."""
    time.sleep(scaled(seconds))


def entries_open_to_others(folder):
    """Every folder and file under `folder` (itself included) whose mode lets other accounts in."""
    shared = []
    for path, folders, files in os.walk(folder):
        for entry in [path, *(os.path.join(path, name) for name in folders + files)]:
            mode = os.lstat(entry).st_mode
            if not stat.S_ISLNK(mode) and mode & 0o077:
                shared.append((entry, oct(mode & 0o777)))
    return sorted(set(shared))


SESSION_HOME = "KOBREL_IT_SESSION_HOME"


def profile_env(home):
    env = {k: v for k, v in os.environ.items()
           if not k.startswith("XDG_") and k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    folders = {"XDG_DATA_HOME": "data", "XDG_CACHE_HOME": "cache",
               "XDG_CONFIG_HOME": "config", "XDG_STATE_HOME": "state",
               "XDG_RUNTIME_DIR": "runtime"}
    for key, name in folders.items():
        path = os.path.join(home, name)
        os.makedirs(path, mode=0o700, exist_ok=True)
        env[key] = path
    env["HOME"] = home
    env["WEBKIT_DISABLE_DMABUF_RENDERER"] = "1"
    env["NO_AT_BRIDGE"] = "1"  # no accessibility bus to start under the private session
    env["GDK_BACKEND"] = "x11"
    return env


def run_in_private_session(main):
    """Runs `main()` inside a fresh dbus-run-session with a temporary home; cleans the home up."""
    home = os.environ.get(SESSION_HOME)
    if home:
        main()
        return
    home = tempfile.mkdtemp(prefix="kobrel-it-")
    env = profile_env(home)
    env[SESSION_HOME] = home
    try:
        code = subprocess.run([shutil.which("dbus-run-session") or "dbus-run-session", "--",
                               sys.executable, *sys.argv], env=env).returncode
    finally:
        shutil.rmtree(home, ignore_errors=True)
    sys.exit(code)


class XSession:
    """Starts Xvfb on a display number the server picks itself, so parallel tests never collide."""

    def __init__(self, width=1920, height=1200):
        self.home = os.environ[SESSION_HOME]
        self.env = profile_env(self.home)
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{width}x{height}x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        if not number:
            self.xvfb.kill()
            raise RuntimeError("Xvfb did not start")
        self.display = f":{number}"
        self.env["DISPLAY"] = self.display
        self.processes = []

    # processes ------------------------------------------------------------------------------

    def launch(self, argv, env=None, **kwargs):
        process = subprocess.Popen(argv, env=env or self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE, text=True, **kwargs)
        self.processes.append(process)
        return process

    def close(self):
        for process in self.processes:
            if process.poll() is None:
                process.kill()
                process.wait()
        self.xvfb.terminate()
        try:
            self.xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            self.xvfb.kill()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # the window system's view ---------------------------------------------------------------

    def _x(self, argv):
        return subprocess.run(argv, env=self.env, capture_output=True, text=True,
                              check=True).stdout

    def top_level_windows(self, title=None):
        """Mapped children of the root window: [{id, title, width, height}]."""
        tree = self._x(["xwininfo", "-root", "-children"])
        windows = []
        for match in re.finditer(r'^\s+(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)', tree, re.M):
            window = {"id": match.group(1), "title": match.group(2),
                      "width": int(match.group(3)), "height": int(match.group(4))}
            if title is not None and window["title"] != title:
                continue
            # A window may be destroyed between the listing and this look (a dialog closing).
            state = subprocess.run(["xwininfo", "-id", window["id"]], env=self.env,
                                   capture_output=True, text=True)
            if state.returncode != 0 or "IsViewable" not in state.stdout:
                continue
            windows.append(window)
        return windows

    def wait_for_windows(self, title, count=1, timeout=DEFAULT_TIMEOUT):
        return wait_until(lambda: (lambda w: w if len(w) >= count else None)(
            self.top_level_windows(title)), timeout, what=f"{count} window(s) titled {title!r}")

    def window_pid(self, window_id):
        text = self._x(["xprop", "-id", window_id, "_NET_WM_PID"])
        return int(text.split("=")[1])

    def property_text(self, window_id, name):
        return self._x(["xprop", "-id", window_id, name])

    def icon_size(self, window_id):
        """(width, height, number of pixels) of the first image in _NET_WM_ICON."""
        text = self._x(["xprop", "-id", window_id, "-notype", "32c", "_NET_WM_ICON"])
        values = [int(v) for v in text.split("=", 1)[1].replace(",", " ").split()]
        return values[0], values[1], len(values) - 2

    def pixel(self, x, y):
        """The colour at (x, y) of the root window as (r, g, b), from a screenshot."""
        shot = subprocess.run(["import", "-window", "root", "-crop", f"1x1+{x}+{y}",
                               "-depth", "8", "rgb:-"], env=self.env, capture_output=True,
                              check=True).stdout
        return tuple(shot[:3])

    def request_close(self, window_id):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                   ctypes.c_void_p]
        x11.XFlush.argtypes = [ctypes.c_void_p]
        x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong),
                        ("send_event", ctypes.c_int), ("display", ctypes.c_void_p),
                        ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

        class XEvent(ctypes.Union):
            _fields_ = [("client", ClientMessage), ("pad", ctypes.c_long * 24)]

        display = x11.XOpenDisplay(self.display.encode())
        if not display:
            raise RuntimeError("cannot open the test display")
        try:
            event = XEvent()
            event.client.type = 33  # ClientMessage
            event.client.window = int(window_id, 16)
            event.client.message_type = x11.XInternAtom(display, b"WM_PROTOCOLS", 0)
            event.client.format = 32
            event.client.data[0] = x11.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
            event.client.data[1] = 0  # CurrentTime
            x11.XSendEvent(display, int(window_id, 16), 0, 0, ctypes.byref(event))
            x11.XFlush(display)
        finally:
            x11.XCloseDisplay(display)


def finish(process, timeout=DEFAULT_TIMEOUT):
    """Waits for `process` to end; answers (exit code, stderr text)."""
    limit = scaled(timeout)
    try:
        _, err = process.communicate(timeout=limit)
    except subprocess.TimeoutExpired:
        process.send_signal(signal.SIGKILL)
        _, err = process.communicate()
        raise AssertionError(f"process did not end within {limit:.0f} s; stderr:\n{err}")
    return process.returncode, err
