#!/usr/bin/env python3
"""Start-up benchmark of the shipped host (figures only: it never fails on a time).

    python3 host/bench/shell-startup.py [--runs 5] [--renderer both|shm|default] [--host <kobrel>]
                                        [--baseline <another kobrel>] [--drop-caches]

It launches the program users run (`<build>/host/kobrel`, no automation hooks) under a private
Xvfb display and session bus and prints, for every launch and as minimum and median:

- window mapped: from starting the process to the X server mapping the window titled "Kobrel";
- window painted: to the window's own background (#071018) showing at every sample point;
- first screen painted: to the page's own background (#20242c, painted by the loading and the
  sign-in screen alike) covering every sample point: the page has drawn its first screen;
- peak memory: the largest proportional set size (PSS) of the whole process tree (the host, the
  web and network processes and whatever sandbox helpers they run in), sampled every 50 ms from the
  start until two seconds after the first screen; and the largest private memory of the tree, which,
  unlike PSS, does not fall when other programs on the machine map the same libraries.

The sample points are inside the window, where those screens show only their background.
Colours seen there before the first screen other than the window's background (a white flash) are
reported.

Launches, per renderer:
1. a first launch with a fresh profile and the page cache as this machine has it (it also finds the
   files the program maps);
2. one cold launch: a fresh profile, and the page cache of every file the first launch mapped
   (executables, libraries, fonts, data) evicted with posix_fadvise(DONTNEED), which needs no root.
   Pages that other running processes map cannot be evicted; how much stayed resident is printed.
   With --drop-caches (root only; it slows everything else on the machine for a while) the kernel's
   whole page cache is dropped as well;
3. --runs warm launches that keep the profile of the cold launch and find the caches hot.
With --baseline, the other build gets the same launches with a profile of its own, each launch
taking turns with this build's, so that both meet the same load on a shared machine.

Renderers: "shm" sets WEBKIT_DISABLE_DMABUF_RENDERER=1 (what the tests use under Xvfb), "default"
leaves WebKit's own choice.
"""

import argparse
import ctypes
import ctypes.util
import mmap
import os
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "integration"))

from x_session import XSession, run_in_private_session  # noqa: E402

TITLE = b"Kobrel"
WINDOW_BACKGROUND = (0x07, 0x10, 0x18)
PAGE_BACKGROUND = (0x20, 0x24, 0x2C)
PAINT_TIMEOUT = 90.0  # a loaded machine can be slow; this bounds a launch that never paints
SETTLE_AFTER_PAINT = 2.0
MEMORY_INTERVAL = 0.05
PIXEL_INTERVAL = 0.002


# --- the X server's view, through Xlib (no screenshots: a pixel read costs one round trip) ---

class _XMapEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("event", ctypes.c_ulong),
                ("window", ctypes.c_ulong), ("override_redirect", ctypes.c_int)]


class _XEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("map", _XMapEvent), ("pad", ctypes.c_long * 24)]


class _XImage(ctypes.Structure):
    pass


_DestroyImage = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.POINTER(_XImage))
_XImage._fields_ = [
    ("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
    ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
    ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int), ("depth", ctypes.c_int),
    ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong),
    ("obdata", ctypes.c_void_p),
    ("create_image", ctypes.c_void_p), ("destroy_image", _DestroyImage),
    ("get_pixel", ctypes.c_void_p), ("put_pixel", ctypes.c_void_p),
    ("sub_image", ctypes.c_void_p), ("add_pixel", ctypes.c_void_p)]

_MAP_NOTIFY = 19
_SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
_Z_PIXMAP = 2
_ErrorHandler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)


class XMonitor:
    """Watches the root window for mapped top-level windows and reads single pixels."""

    def __init__(self, display_name):
        x = self.x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XDefaultRootWindow.restype = ctypes.c_ulong
        x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
        x.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
        x.XPending.argtypes = [ctypes.c_void_p]
        x.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.POINTER(_XEvent)]
        x.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                 ctypes.POINTER(ctypes.c_char_p)]
        x.XFree.argtypes = [ctypes.c_void_p]
        x.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + \
            [ctypes.POINTER(ctypes.c_ulong)] + [ctypes.POINTER(ctypes.c_int)] * 2 + \
            [ctypes.POINTER(ctypes.c_uint)] * 4
        x.XGetImage.restype = ctypes.POINTER(_XImage)
        x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        # A window that is gone by the time it is asked about must not end this process.
        self._on_error = _ErrorHandler(lambda display, error: 0)
        x.XSetErrorHandler(self._on_error)
        self.display = x.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display_name}")
        self.root = x.XDefaultRootWindow(self.display)
        x.XSelectInput(self.display, self.root, _SUBSTRUCTURE_NOTIFY_MASK)
        x.XSync(self.display, 0)

    def close(self):
        self.x.XCloseDisplay(self.display)

    def mapped_windows(self):
        """Windows mapped since the last call, as ids."""
        event = _XEvent()
        mapped = []
        while self.x.XPending(self.display):
            self.x.XNextEvent(self.display, ctypes.byref(event))
            if event.type == _MAP_NOTIFY:
                mapped.append(event.map.window)
        return mapped

    def title(self, window):
        name = ctypes.c_char_p()
        if not self.x.XFetchName(self.display, window, ctypes.byref(name)) or not name.value:
            return None
        value = name.value
        self.x.XFree(name)
        return value

    def geometry(self, window):
        root = ctypes.c_ulong()
        x, y = ctypes.c_int(), ctypes.c_int()
        width, height, border, depth = (ctypes.c_uint() for _ in range(4))
        self.x.XGetGeometry(self.display, window, ctypes.byref(root), ctypes.byref(x),
                            ctypes.byref(y), ctypes.byref(width), ctypes.byref(height),
                            ctypes.byref(border), ctypes.byref(depth))
        return x.value, y.value, width.value, height.value

    def pixel(self, x, y):
        """(r, g, b) of the screen at (x, y); the test display is 24-bit TrueColor."""
        image = self.x.XGetImage(self.display, self.root, x, y, 1, 1, 0xFFFFFFFF, _Z_PIXMAP)
        if not image:
            return None
        data = image.contents.data
        colour = (data[2], data[1], data[0])
        image.contents.destroy_image(image)
        return colour


# --- processes and memory ------------------------------------------------------------------

def process_tree(root_pid):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                parent = int(stat.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    tree, pending = [], [root_pid]
    while pending:
        pid = pending.pop()
        tree.append(pid)
        pending.extend(children.get(pid, []))
    return tree


def memory_kib(pid):
    """(PSS, private) of one process in KiB. PSS shares a library's pages among every process on
    the machine that maps them, so it falls while other programs of the same libraries run;
    private memory does not depend on them."""
    pss = private = 0
    try:
        with open(f"/proc/{pid}/smaps_rollup") as rollup:
            for line in rollup:
                if line.startswith("Pss:"):
                    pss = int(line.split()[1])
                elif line.startswith(("Private_Clean:", "Private_Dirty:")):
                    private += int(line.split()[1])
    except (OSError, ValueError, IndexError):
        pass
    return pss, private


def mapped_files(pids):
    files = set()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/maps") as maps:
                for line in maps:
                    parts = line.split(maxsplit=5)
                    if len(parts) == 6 and parts[5].startswith("/") and \
                            not parts[5].rstrip().endswith("(deleted)"):
                        files.add(parts[5].rstrip("\n"))
        except OSError:
            continue
        try:
            files.add(os.readlink(f"/proc/{pid}/exe"))
        except OSError:
            pass
    return {f for f in files
            if not f.startswith(("/dev/", "/proc/", "/sys/", "/memfd:")) and os.path.isfile(f)}


class MemorySampler(threading.Thread):
    def __init__(self, pid):
        super().__init__(daemon=True)
        self.pid = pid
        self.peak_pss_kib = 0
        self.peak_private_kib = 0
        self.pids = set()
        self.files = set()  # every file the tree mapped while it was watched
        self._done = threading.Event()

    def run(self):
        while not self._done.is_set():
            tree = process_tree(self.pid)
            self.pids.update(tree)
            self.files.update(mapped_files(tree))
            samples = [memory_kib(p) for p in tree]
            self.peak_pss_kib = max(self.peak_pss_kib, sum(s[0] for s in samples))
            self.peak_private_kib = max(self.peak_private_kib, sum(s[1] for s in samples))
            self._done.wait(MEMORY_INTERVAL)

    def stop(self):
        self._done.set()
        self.join()


# --- the page cache ------------------------------------------------------------------------

_libc = ctypes.CDLL(ctypes.util.find_library("c"), use_errno=True)
_libc.mmap.restype = ctypes.c_void_p
_libc.mmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                       ctypes.c_long]
_libc.munmap.argtypes = [ctypes.c_void_p, ctypes.c_size_t]
_libc.mincore.argtypes = [ctypes.c_void_p, ctypes.c_size_t, ctypes.POINTER(ctypes.c_ubyte)]
_PAGE = os.sysconf("SC_PAGE_SIZE")


def resident_bytes(path):
    """(bytes of `path` in the page cache, size of the file)."""
    try:
        fd = os.open(path, os.O_RDONLY)
    except OSError:
        return 0, 0
    try:
        size = os.fstat(fd).st_size
        if size == 0:
            return 0, 0
        address = _libc.mmap(None, size, mmap.PROT_READ, mmap.MAP_SHARED, fd, 0)
        if address in (None, ctypes.c_void_p(-1).value):
            return 0, size
        try:
            pages = (size + _PAGE - 1) // _PAGE
            vector = (ctypes.c_ubyte * pages)()
            if _libc.mincore(address, size, vector) != 0:
                return 0, size
            return sum(b & 1 for b in vector) * _PAGE, size
        finally:
            _libc.munmap(address, size)
    finally:
        os.close(fd)


def residency(files):
    resident = total = 0
    for path in files:
        r, s = resident_bytes(path)
        resident += min(r, s)
        total += s
    return resident, total


def evict(files):
    for path in files:
        try:
            fd = os.open(path, os.O_RDONLY)
        except OSError:
            continue
        try:
            os.posix_fadvise(fd, 0, 0, os.POSIX_FADV_DONTNEED)
        finally:
            os.close(fd)


def drop_whole_page_cache():
    try:
        os.sync()
        with open("/proc/sys/vm/drop_caches", "w") as control:
            control.write("1\n")
        return True
    except OSError:
        return False


# --- one launch ----------------------------------------------------------------------------

class Launch:
    def __init__(self):
        self.mapped_ms = None
        self.window_painted_ms = None
        self.screen_painted_ms = None
        self.peak_mib = None
        self.peak_private_mib = None
        self.other_colours = []
        self.exit_code = None
        self.files = []


def sample_points(x, y, width, height):
    # Where neither the loading screen nor the sign-in screen puts anything on their background:
    # the right edge and the bottom corners (a form may start at the top left, a card sits in the
    # middle).
    inset = 24
    return [(x + width - inset, y + inset), (x + width - inset, y + height // 2),
            (x + inset, y + height - inset), (x + width - inset, y + height - inset)]


def one_launch(session, monitor, host, env):
    result = Launch()
    monitor.mapped_windows()  # forget anything from before
    started = time.monotonic()
    process = subprocess.Popen([host], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    sampler = MemorySampler(process.pid)
    sampler.start()
    deadline = started + PAINT_TIMEOUT
    window = points = None
    try:
        while time.monotonic() < deadline and process.poll() is None:
            if window is None:
                for candidate in monitor.mapped_windows():
                    if monitor.title(candidate) == TITLE:
                        result.mapped_ms = (time.monotonic() - started) * 1000.0
                        window = candidate
                        points = sample_points(*monitor.geometry(window))
                        break
            if window is not None:
                now_ms = (time.monotonic() - started) * 1000.0
                colours = [monitor.pixel(x, y) for x, y in points]
                if result.window_painted_ms is None and \
                        all(c == WINDOW_BACKGROUND for c in colours):
                    result.window_painted_ms = now_ms
                if all(c == PAGE_BACKGROUND for c in colours):
                    result.screen_painted_ms = now_ms
                    break
                for colour in colours:
                    if colour not in (WINDOW_BACKGROUND, PAGE_BACKGROUND, None) and \
                            colour not in result.other_colours:
                        result.other_colours.append(colour)
            time.sleep(PIXEL_INTERVAL)
        settle = time.monotonic() + SETTLE_AFTER_PAINT
        while time.monotonic() < settle and process.poll() is None:
            time.sleep(0.05)
    finally:
        sampler.stop()
        result.files = sorted(sampler.files)
        result.peak_mib = sampler.peak_pss_kib / 1024.0
        result.peak_private_mib = sampler.peak_private_kib / 1024.0
        if process.poll() is None:
            if window is not None:
                session.request_close(hex(window))
            try:
                process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                process.kill()
                process.wait()
        result.exit_code = process.returncode
        # The web and network processes end after the host; the next launch must not meet them.
        wait_until = time.monotonic() + 15
        while time.monotonic() < wait_until and any(os.path.exists(f"/proc/{p}")
                                                    for p in sampler.pids if p != process.pid):
            time.sleep(0.05)
    return result


# --- output --------------------------------------------------------------------------------

def ms(value):
    return "      —" if value is None else f"{value:7.1f}"


def describe(label, launch):
    flash = ""
    if launch.other_colours:
        flash = "  before the page: " + ", ".join("#%02x%02x%02x" % c
                                                  for c in launch.other_colours[:4])
    code = "" if launch.exit_code == 0 else f"  exit code {launch.exit_code}"
    print(f"  {label:<24} mapped {ms(launch.mapped_ms)} ms  window painted "
          f"{ms(launch.window_painted_ms)} ms  first screen {ms(launch.screen_painted_ms)} ms  "
          f"peak PSS {launch.peak_mib:6.1f} MiB (private {launch.peak_private_mib:6.1f})"
          f"{flash}{code}")


def summary(label, warm, cold):
    def line(name, values, cold_value, unit):
        values = [v for v in values if v is not None]
        if not values:
            return f"    {name:<22} —"
        return (f"    {name:<22} min {min(values):7.1f}   median {statistics.median(values):7.1f}"
                f"   max {max(values):7.1f}   cold {ms(cold_value)} {unit}")

    print(f"  {label}: {len(warm)} warm launches, one cold")
    print(line("window mapped", [l.mapped_ms for l in warm], cold.mapped_ms, "ms"))
    print(line("window painted", [l.window_painted_ms for l in warm], cold.window_painted_ms,
               "ms"))
    print(line("first screen painted", [l.screen_painted_ms for l in warm],
               cold.screen_painted_ms, "ms"))
    print(line("peak PSS", [l.peak_mib for l in warm], cold.peak_mib, "MiB"))
    print(line("peak private memory", [l.peak_private_mib for l in warm], cold.peak_private_mib,
               "MiB"))


class Subject:
    """One executable under test, with a profile of its own."""

    def __init__(self, label, path, env, home):
        self.label = label
        self.path = path
        self.env = dict(env)
        for key, name in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
            self.env[key] = os.path.join(home, label.replace(" ", "-"), name)

    def fresh_profile(self):
        for key in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
            shutil.rmtree(self.env[key], ignore_errors=True)
            os.makedirs(self.env[key], mode=0o700)


def bench_renderer(session, monitor, options, name, subjects):
    print(f"\nrenderer: {name}")
    width = max(len(s.label) for s in subjects) if len(subjects) > 1 else 0

    def label(subject, what):
        return f"{subject.label:<{width}} {what}" if width else what

    files = set()
    launches = []
    for subject in subjects:
        subject.fresh_profile()
        first = one_launch(session, monitor, subject.path, subject.env)
        describe(label(subject, "first (fresh profile)"), first)
        files.update(first.files)
        launches.append(first)

    files = sorted(files)
    cold = {}
    for subject in subjects:
        subject.fresh_profile()
        evict(files)
        dropped = options.drop_caches and drop_whole_page_cache()
        resident, total = residency(files)
        cold[subject] = one_launch(session, monitor, subject.path, subject.env)
        describe(label(subject, "cold"), cold[subject])
        how = "the kernel's page cache dropped, then " if dropped else ""
        print(f"    cold: fresh profile; {how}the page cache of the {len(files)} files the "
              f"program maps ({total / 2**20:.0f} MiB) evicted; {resident / 2**20:.0f} MiB of "
              f"them stayed resident (mapped by other processes)")
    if len(subjects) > 1 and not options.drop_caches:
        print("    files read without being mapped (configuration, some caches) are not evicted, so "
              "the later cold launch may find a few of them warm; --drop-caches evicts them too")
        launches.append(cold[subject])

    # Alternating launches share whatever the rest of the machine does meanwhile.
    warm = {subject: [] for subject in subjects}
    for run in range(options.runs):
        for subject in subjects:
            warm[subject].append(one_launch(session, monitor, subject.path, subject.env))
            describe(label(subject, f"warm {run + 1}"), warm[subject][-1])
            launches.append(warm[subject][-1])
    for subject in subjects:
        summary(subject.label, warm[subject], cold[subject])
    return launches


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.environ.get("KOBREL_BUILD_DIR", os.path.join(ROOT, "build"))
    parser.add_argument("--host", default=os.path.join(build, "host", "kobrel"))
    parser.add_argument("--baseline", help="another build of the program, launched in turn with "
                                           "--host, for before and after figures")
    parser.add_argument("--runs", type=int, default=5, help="warm launches per renderer")
    parser.add_argument("--renderer", choices=("both", "shm", "default"), default="both")
    parser.add_argument("--drop-caches", action="store_true",
                        help="also drop the kernel's whole page cache before each cold launch "
                             "(root only; slows the rest of the machine)")
    options = parser.parse_args()
    programs = [("this build", options.host)]
    if options.baseline:
        programs.append(("baseline", options.baseline))
    for _, path in programs:
        if not os.access(path, os.X_OK):
            sys.exit(f"no program at {path}: build first (./scripts/build)")
        built = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(os.path.getmtime(path)))
        print(f"program: {path} (built {built})")
    print(f"machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the start")
    with XSession() as session:
        monitor = XMonitor(session.display)
        failures = 0
        try:
            renderers = []
            if options.renderer in ("both", "shm"):
                renderers.append(("shared memory (WEBKIT_DISABLE_DMABUF_RENDERER=1)",
                                  dict(session.env)))
            if options.renderer in ("both", "default"):
                env = dict(session.env)
                env.pop("WEBKIT_DISABLE_DMABUF_RENDERER", None)
                renderers.append(("WebKit's default", env))
            for name, env in renderers:
                subjects = [Subject(label, path, env, session.home) for label, path in programs]
                launches = bench_renderer(session, monitor, options, name, subjects)
                failures += sum(1 for l in launches
                                if l.exit_code != 0 or l.screen_painted_ms is None)
        finally:
            monitor.close()
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end; times are from starting the "
          f"process; pixels are read every {PIXEL_INTERVAL * 1000:.0f} ms, memory every "
          f"{MEMORY_INTERVAL * 1000:.0f} ms")
    if failures:
        # Not a time: a launch that did not paint or did not end cleanly is a broken program.
        sys.exit(f"{failures} launch(es) did not paint their first screen or did not exit with 0")


if __name__ == "__main__":
    run_in_private_session(main)
