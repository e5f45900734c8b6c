#!/usr/bin/env python3
"""Start-up benchmark of the shipped host against the blank-page floor (figures only: it never fails
on a time).

    python3 host/bench/shell-startup.py [--runs 7] [--renderer shm|default|both]
        [--scenario both|sign-in|dashboard] [--records 40] [--steps 200] [--run-script 3]
        [--host <kobrel>] [--floor <kobrel-blank-page>] [--baseline <another kobrel>] [--drop-caches]

It launches the program users run (`<build>/host/kobrel`, no automation hooks) and, launch by launch
in turn with it, the floor: the project's blank-page test host (`kobrel-blank-page`), the same
host with an empty front end, which shows what this WebKitGTK needs to paint a page at all. All run
under a private Xvfb display and session bus, as on a desktop (accessibility bridge on), and it
prints for every launch, and as min / median / max with the ratio to the floor's:

- window mapped: from starting the process to the X server mapping the window titled "Kobrel";
- first paint: to the first of the page's own pixels in the window (anything but the window's
  background #071018 at the sample points or where a page without styles writes its text);
- first usable screen: to the line the host writes to its debug log (G_MESSAGES_DEBUG=kobrel) when
  the page reports that its first usable screen has painted: the sign-in form from a fresh profile,
  the dashboard with its records for a signed-in trainee. The floor's is its first paint;
- peak memory: the largest proportional set size (PSS) of the whole process tree (the host, the
  web and network processes), sampled every 50 ms from the start until two seconds after the first
  usable screen, and the largest private memory of the tree, which, unlike PSS, does not fall when
  other programs on the machine map the same libraries.

Launches, per renderer and scenario:
1. a first launch with a fresh profile and the page cache as this machine has it (it also finds the
   files the programs map);
2. one cold launch: a fresh profile, and the page cache of every file the first launches mapped
   evicted with posix_fadvise(DONTNEED), which needs no root. Pages that other running processes
   map cannot be evicted; how much stayed resident is printed. With --drop-caches (root only) the
   kernel's whole page cache is dropped as well;
3. --runs warm launches that keep the profile of the cold launch and find the caches hot.
The dashboard scenario's profile is given a signed-in trainee with --records daily trainings
through the test build (`kobrel-automation`, the same host with remote control) and
WebKitWebDriver before the launches; no service runs, so the cached account stays signed in.

Then, with the test build driven by WebKitWebDriver, the memory of the process tree after start and
after --steps steps of a daily training with ten switches to 5分 and back; and `./scripts/run`
timed from the command to its window on a built tree (--run-script runs after an untimed one). The
bench runs in a network namespace of its own, so that service may take port 8650.

Renderers: "shm" sets WEBKIT_DISABLE_DMABUF_RENDERER=1 (what the tests use under Xvfb), "default"
leaves WebKit's own choice.
"""

import argparse
import ctypes
import ctypes.util
import json
import mmap
import os
import re
import shutil
import statistics
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # nothing written into the source tree
ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.join(ROOT, "host", "tests", "integration"))

from program_session import run_in_private_network  # noqa: E402
from x_session import XSession, run_in_private_session  # noqa: E402

TITLE = b"Kobrel"
WINDOW_BACKGROUND = (0x07, 0x10, 0x18)
PAGE_BACKGROUND = (0x20, 0x24, 0x2C)  # the loading and the sign-in screen's background
PAINT_TIMEOUT = 90.0  # a loaded machine can be slow; this bounds a launch that never paints
SETTLE_AFTER_PAINT = 2.0
MARK_GRACE = 8.0  # how long after its first paint a page may take to report its first screen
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

    def colours(self, x, y, width, height):
        """The set of (r, g, b) colours inside a rectangle of the screen, in one round trip."""
        image = self.x.XGetImage(self.display, self.root, x, y, width, height, 0xFFFFFFFF,
                                 _Z_PIXMAP)
        if not image:
            return []
        contents = image.contents
        row = contents.bytes_per_line
        data = ctypes.string_at(contents.data, row * height)
        found = set()
        for line in range(height):
            start = line * row
            for offset in range(start, start + width * 4, 4):
                found.add((data[offset + 2], data[offset + 1], data[offset]))
        contents.destroy_image(image)
        return sorted(found)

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

FIRST_SCREEN_LINE = re.compile(rb"first screen painted: ([a-z-]+)")


class Launch:
    def __init__(self):
        self.mapped_ms = None
        self.painted_ms = None       # the page's own pixels first show in the window
        self.usable_ms = None        # the page's own word that its first usable screen painted
        self.screen = None           # which screen that was
        self.peak_mib = None
        self.peak_private_mib = None
        self.flash = []              # colours seen before the page other than the two backgrounds
        self.exit_code = None
        self.files = []


class OutputWatch(threading.Thread):
    """Reads the program's output as it comes and notes when the first-screen line arrives."""

    def __init__(self, stream, started):
        super().__init__(daemon=True)
        self.stream, self.started = stream, started
        self.usable_ms = self.screen = None

    def run(self):
        for line in iter(self.stream.readline, b""):
            match = FIRST_SCREEN_LINE.search(line)
            if match and self.usable_ms is None:
                self.usable_ms = (time.monotonic() - self.started) * 1000.0
                self.screen = match.group(1).decode()


def sample_points(x, y, width, height):
    # Where neither the loading screen nor the sign-in screen puts anything on their background:
    # the right edge and the bottom corners (a form may start at the top left, a card sits in the
    # middle).
    inset = 24
    return [(x + width - inset, y + inset), (x + width - inset, y + height // 2),
            (x + inset, y + height - inset), (x + width - inset, y + height - inset)]


def text_probe(x, y):
    """The top left of the view, where a page without styles of its own (the floor's) writes."""
    return x + 4, y + 4, 240, 28


def one_launch(session, monitor, host, env, page_marks):
    result = Launch()
    monitor.mapped_windows()  # forget anything from before
    started = time.monotonic()
    # GLib writes debug lines to standard output.
    process = subprocess.Popen([host], env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    watch = OutputWatch(process.stdout, started)
    watch.start()
    sampler = MemorySampler(process.pid)
    sampler.start()
    deadline = started + PAINT_TIMEOUT
    window = points = probe = None
    try:
        while time.monotonic() < deadline and process.poll() is None:
            now_ms = (time.monotonic() - started) * 1000.0
            if window is None:
                for candidate in monitor.mapped_windows():
                    if monitor.title(candidate) == TITLE:
                        result.mapped_ms = now_ms
                        window = candidate
                        geometry = monitor.geometry(window)
                        points = sample_points(*geometry)
                        probe = text_probe(*geometry[:2])
                        break
            if window is not None and result.painted_ms is None:
                colours = [monitor.pixel(x, y) for x, y in points]
                colours += monitor.colours(*probe)
                page = [c for c in colours if c not in (WINDOW_BACKGROUND, None)]
                if page:
                    result.painted_ms = now_ms
                    result.flash = sorted({c for c in page if c != PAGE_BACKGROUND and
                                           c in (colours[:len(points)])})
            # An earlier build whose page reports nothing is given up on a while after its paint.
            done = result.painted_ms is not None and (
                not page_marks or watch.usable_ms is not None or
                now_ms > result.painted_ms + MARK_GRACE * 1000.0)
            if done:
                break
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
        watch.join(timeout=5)
        result.exit_code = process.returncode
        # The web and network processes end after the host; the next launch must not meet them.
        wait_until = time.monotonic() + 15
        while time.monotonic() < wait_until and any(os.path.exists(f"/proc/{p}")
                                                    for p in sampler.pids if p != process.pid):
            time.sleep(0.05)
    result.usable_ms, result.screen = watch.usable_ms, watch.screen
    return result


# --- output --------------------------------------------------------------------------------

def ms(value):
    return "      —" if value is None else f"{value:7.1f}"


def describe(label, launch):
    flash = ""
    if launch.flash:
        flash = "  other colours at first paint: " + ", ".join("#%02x%02x%02x" % c
                                                               for c in launch.flash[:4])
    code = "" if launch.exit_code == 0 else f"  exit code {launch.exit_code}"
    print(f"  {label:<30} mapped {ms(launch.mapped_ms)}  first paint {ms(launch.painted_ms)}  "
          f"first usable {ms(launch.usable_ms)} ({launch.screen or '—'})  "
          f"peak PSS {launch.peak_mib:6.1f} MiB (private {launch.peak_private_mib:6.1f})"
          f"{flash}{code}", flush=True)


def spread(values):
    values = [v for v in values if v is not None]
    if not values:
        return None
    return min(values), statistics.median(values), max(values)


def summary_line(name, values, cold_value, unit, floor=None):
    figures = spread(values)
    if figures is None:
        return f"    {name:<22} —"
    text = (f"    {name:<22} min {figures[0]:7.1f}   median {figures[1]:7.1f}   max {figures[2]:7.1f}"
            f"   cold {ms(cold_value)} {unit}")
    if floor is not None and floor[0] and floor[1]:
        text += f"   ×floor min {figures[0] / floor[0]:4.2f} median {figures[1] / floor[1]:4.2f}"
    return text


def summary(subject, warm, cold, floor_warm=None):
    def floor_of(attribute):
        if floor_warm is None:
            return None
        figures = spread([getattr(l, attribute) for l in floor_warm])
        return None if figures is None else (figures[0], figures[1])

    print(f"  {subject.label}: {len(warm)} warm launches, one cold")
    for name, attribute, unit, ratio in (
            ("window mapped", "mapped_ms", "ms", False),
            ("first paint", "painted_ms", "ms", True),
            ("first usable screen", "usable_ms", "ms", True),
            ("peak PSS", "peak_mib", "MiB", False),
            ("peak private memory", "peak_private_mib", "MiB", False)):
        print(summary_line(name, [getattr(l, attribute) for l in warm], getattr(cold, attribute),
                           unit, floor_of(attribute) if ratio else None))
    if floor_warm is not None and cold.usable_ms and floor_warm:
        print(f"    cold first usable screen against the warm floor's median: "
              f"{cold.usable_ms / statistics.median([l.usable_ms for l in floor_warm if l.usable_ms] or [1]):4.2f}×")


class Subject:
    """One executable under test, with a profile of its own: the program, an earlier build of it
    (whose page may not report its first usable screen) or the floor."""

    def __init__(self, label, path, env, home, kind):
        self.label = label
        self.path = path
        self.kind = kind
        self.page_marks = kind != "floor"
        self.env = dict(env)
        for key, name in (("XDG_DATA_HOME", "data"), ("XDG_CACHE_HOME", "cache")):
            self.env[key] = os.path.join(home, label.replace(" ", "-"), name)

    def launch(self, session, monitor):
        result = one_launch(session, monitor, self.path, self.env, self.page_marks)
        if self.kind == "floor":
            # A blank page has nothing more to wait for once it has painted.
            result.usable_ms, result.screen = result.painted_ms, "blank page"
        return result

    def fresh_profile(self):
        for key in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
            shutil.rmtree(self.env[key], ignore_errors=True)
            os.makedirs(self.env[key], mode=0o700)


def bench_renderer(session, monitor, options, name, subjects, prepare_profile=None):
    print(f"\nrenderer: {name}")
    width = max(len(s.label) for s in subjects)

    def label(subject, what):
        return f"{subject.label:<{width}} {what}"

    def fresh(subject):
        subject.fresh_profile()
        if prepare_profile and subject.kind != "floor":
            prepare_profile(subject)

    files = set()
    launches = []
    for subject in subjects:
        fresh(subject)
        first = subject.launch(session, monitor)
        describe(label(subject, "first (fresh profile)"), first)
        files.update(first.files)
        launches.append(first)

    files = sorted(files)
    cold = {}
    for subject in subjects:
        fresh(subject)
        evict(files)
        dropped = options.drop_caches and drop_whole_page_cache()
        resident, total = residency(files)
        cold[subject] = subject.launch(session, monitor)
        describe(label(subject, "cold"), cold[subject])
        how = "the kernel's page cache dropped, then " if dropped else ""
        print(f"    cold: fresh profile; {how}the page cache of the {len(files)} files the "
              f"programs map ({total / 2**20:.0f} MiB) evicted; {resident / 2**20:.0f} MiB of "
              f"them stayed resident (mapped by other processes)")
        launches.append(cold[subject])

    # Alternating launches share whatever the rest of the machine does meanwhile.
    warm = {subject: [] for subject in subjects}
    for run in range(options.runs):
        for subject in subjects:
            warm[subject].append(subject.launch(session, monitor))
            describe(label(subject, f"warm {run + 1}"), warm[subject][-1])
            launches.append(warm[subject][-1])
    floor = next(s for s in subjects if s.kind == "floor")
    for subject in subjects:
        summary(subject, warm[subject], cold[subject],
                None if subject is floor else warm[floor])
    return launches


# --- a signed-in trainee with records, and the memory of a long training -------------------

SEED_TOKEN = "bench-token"
def seeded_document(sessions):
    """`sessions` daily trainings over one imported series, as a trainee's records."""
    from daily_screen_test import CODE as SEED_CODE, daily_bars  # noqa: E402 (its series)
    bars = daily_bars(1200)
    now = "2026-01-05T00:00:00.000Z"
    config = {"instrumentMode": "specified", "instrumentCode": SEED_CODE, "dateMode": "random",
              "trainingDays": 300, "historyDays": 220, "initialCash": 1000000,
              "commissionRate": 0.00025, "minCommission": 5, "stampDutyRate": 0.0005,
              "hideDate": True, "hideInstrument": True, "allowT0": False, "allowShort": True}
    records = []
    for n in range(sessions):
        records.append({"id": f"bench-daily-{n}", "instrumentCode": SEED_CODE, "config": config,
                        "historyStartDate": bars[0]["date"], "startIndex": 220,
                        "currentIndex": 230, "endIndex": 520, "cash": 1000000,
                        "position": {"longQuantity": 0, "longAveragePrice": 0,
                                     "todayLongQuantity": 0, "shortQuantity": 0,
                                     "shortAveragePrice": 0},
                        "trades": [], "annotations": [], "equityCurve": [], "status": "active",
                        "createdAt": now, "updatedAt": now})
    return {"sessions": records, "summaries": [], "intradaySessions": [],
            "importedInstruments": [{"code": SEED_CODE, "name": "样本股份", "market": "SH",
                                     "industry": "测试", "listedDate": bars[0]["date"],
                                     "status": "listed"}],
            "importedBars": {SEED_CODE: bars}, "lastSessionId": records[-1]["id"]}


class Driven:
    """The test build of the program (the same host with remote control) under WebKitWebDriver,
    for what the shipped program cannot be told to do: sign a trainee in, open a training."""

    def __init__(self, session, env, automation, webdriver):
        from webdriver_client import WebDriver  # noqa: E402 (the tests' own client)
        self.driver = WebDriver(env, webdriver)
        self.driver.start_session(automation)
        self.driver.set_script_timeout(600000)
        self.session = session

    def seed(self, sessions):
        d = self.driver
        d.wait_for_script("const r = document.getElementById('root'); return !!r &&"
                          " !document.querySelector('.loading-screen')", timeout=60,
                          what="the first start to settle")
        d.execute("localStorage.setItem('kobrel-token', arguments[0]);"
                  "localStorage.setItem('kobrel-user', JSON.stringify({ name: '学员',"
                  " email: 'bench@example.com' }));"
                  "localStorage.setItem('marvane-state-v1', arguments[1]);",
                  SEED_TOKEN, json.dumps(seeded_document(sessions), ensure_ascii=False))
        d.execute("location.reload()")
        d.wait_for_script("return !!document.querySelector('.record-row[data-session-id]')",
                          timeout=60, what="the seeded records on the dashboard")

    def host_pid(self):
        window = self.session.wait_for_windows(TITLE.decode())[0]
        return self.session.window_pid(window["id"])

    def close(self):
        self.driver.close()


def prepare_signed_in(session, options):
    def prepare(subject):
        env = dict(subject.env)
        driven = Driven(session, env, options.automation, options.webdriver)
        try:
            driven.seed(options.records)
        finally:
            driven.close()
        time.sleep(1)
    return prepare


def tree_memory(pid):
    samples = [memory_kib(p) for p in process_tree(pid)]
    return sum(s[0] for s in samples) / 1024.0, sum(s[1] for s in samples) / 1024.0


STEPS_SCRIPT = """
const [steps, switchEvery, done] = arguments;
const frame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
const tab = (label) => [...document.querySelectorAll('.period-tabs button')]
  .find((button) => button.textContent.trim() === label);
const next = () => [...document.querySelectorAll('button')]
  .find((button) => button.textContent.includes('下一根'));
(async () => {
  let switches = 0;
  for (let step = 1; step <= steps; step += 1) {
    next().click();
    await frame();
    if (step % switchEvery === 0) {
      tab('5分').click(); await frame(); await frame();
      tab('日线').click(); await frame();
      switches += 1;
    }
  }
  done({ switches });
})().catch((error) => done({ error: String(error) }));
"""


def bench_long_training(session, env, options):
    """Peak memory of the process tree after start and after `--steps` steps with ten switches to
    five-minute bars and back, in the test build (the shipped one cannot be driven)."""
    print(f"\nmemory of a long training (test build {options.automation}, driven by WebDriver)")
    profile = Subject("long training", options.automation, env, session.home, "program")
    profile.fresh_profile()
    driven = Driven(session, profile.env, options.automation, options.webdriver)
    try:
        driven.seed(1)
        pid = driven.host_pid()
        time.sleep(SETTLE_AFTER_PAINT)
        pss, private = tree_memory(pid)
        print(f"  dashboard with one training          PSS {pss:6.1f} MiB   private {private:6.1f} MiB")
        driven.driver.execute("document.querySelector('.record-row[data-session-id] button, "
                              ".record-row[data-session-id]').click()")
        driven.driver.wait_for_script("return !!document.querySelector('.training-screen "
                                      ".chart-shell')", timeout=60, what="the daily screen")
        time.sleep(SETTLE_AFTER_PAINT)
        pss, private = tree_memory(pid)
        print(f"  the training opened                  PSS {pss:6.1f} MiB   private {private:6.1f} MiB")
        sampler = MemorySampler(pid)
        sampler.start()
        answer = driven.driver.execute_async(STEPS_SCRIPT, options.steps,
                                             max(1, options.steps // 10))
        time.sleep(SETTLE_AFTER_PAINT)
        sampler.stop()
        pss, private = tree_memory(pid)
        print(f"  after {options.steps} steps, {answer.get('switches')} switches to 5分 and back "
              f"PSS {pss:6.1f} MiB   private {private:6.1f} MiB   (peak while stepping: PSS "
              f"{sampler.peak_pss_kib / 1024.0:6.1f}, private {sampler.peak_private_kib / 1024.0:6.1f})"
              + (f"   error: {answer['error']}" if answer.get("error") else ""))
    finally:
        driven.close()


# --- ./scripts/run from the command to the window ------------------------------------------

def bench_run_script(session, monitor, options):
    """Times ./scripts/run on a built tree from the command to its window, with the session's
    temporary home, in the bench's network of its own (its service takes the port)."""
    script = os.path.join(ROOT, "scripts", "run")
    env = dict(session.env)
    env["KOBREL_BUILD_DIR"] = os.environ.get("KOBREL_BUILD_DIR", os.path.join(ROOT, "build"))
    print(f"\n./scripts/run on a built tree ({options.run_script} timed after one untimed run)")
    times = []
    for run in range(options.run_script + 1):
        monitor.mapped_windows()
        started = time.monotonic()
        process = subprocess.Popen([script], env=env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        window = None
        while window is None and time.monotonic() - started < 900 and process.poll() is None:
            for candidate in monitor.mapped_windows():
                if monitor.title(candidate) == TITLE:
                    window = candidate
            time.sleep(0.005)
        took = (time.monotonic() - started) * 1000.0
        if window is not None:
            time.sleep(1.0)
            session.request_close(hex(window))
        try:
            output, _ = process.communicate(timeout=60)
        except subprocess.TimeoutExpired:
            process.kill()
            output, _ = process.communicate()
        said = " / ".join(l for l in output.decode(errors="replace").splitlines()
                          if l.startswith("run:"))
        if window is None:
            tail = " / ".join(output.decode(errors="replace").splitlines()[-3:])
            print(f"  run {run}: no window (exit code {process.returncode}) {said} {tail}")
            continue
        if run > 0:
            times.append(took)
        print(f"  {'untimed' if run == 0 else f'run {run}':<8} window after {took:7.1f} ms, "
              f"exit code {process.returncode}   {said}")
    if times:
        print(f"  ./scripts/run to the window: min {min(times):.0f}   median "
              f"{statistics.median(times):.0f}   max {max(times):.0f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    build = os.environ.get("KOBREL_BUILD_DIR", os.path.join(ROOT, "build"))
    parser.add_argument("--host", default=os.path.join(build, "host", "kobrel"))
    parser.add_argument("--floor", default=os.path.join(build, "host", "test-hosts",
                                                        "kobrel-blank-page"))
    parser.add_argument("--baseline", help="another build of the program, launched in turn with "
                                           "--host, for before and after figures")
    parser.add_argument("--runs", type=int, default=7, help="warm launches per renderer")
    parser.add_argument("--renderer", choices=("both", "shm", "default"), default="shm")
    parser.add_argument("--scenario", choices=("both", "sign-in", "dashboard"), default="both",
                        help="a fresh profile (the sign-in form) or a signed-in trainee's records "
                             "(the dashboard)")
    parser.add_argument("--records", type=int, default=40,
                        help="daily trainings of the signed-in trainee")
    parser.add_argument("--steps", type=int, default=200,
                        help="steps of the long training whose memory is measured (0: none)")
    parser.add_argument("--run-script", type=int, default=3,
                        help="timed ./scripts/run launches (0: none)")
    parser.add_argument("--automation", default=os.path.join(build, "host", "test-hosts",
                                                             "kobrel-automation"))
    parser.add_argument("--webdriver", default=shutil.which("WebKitWebDriver") or
                        "/usr/bin/WebKitWebDriver")
    parser.add_argument("--drop-caches", action="store_true",
                        help="also drop the kernel's whole page cache before each cold launch "
                             "(root only; slows the rest of the machine)")
    options = parser.parse_args()
    programs = [("program", options.host, "program")]
    if options.baseline:
        programs.append(("baseline", options.baseline, "baseline"))
    programs.append(("floor", options.floor, "floor"))
    for _, path, _ in programs:
        if not os.access(path, os.X_OK):
            sys.exit(f"no program at {path}: build first (./scripts/build)")
        built = time.strftime("%Y-%m-%d %H:%M:%S", time.localtime(os.path.getmtime(path)))
        print(f"program: {path} (built {built})")
    drivable = os.access(options.automation, os.X_OK) and os.access(options.webdriver, os.X_OK)
    print(f"machine: {os.cpu_count()} cores, load average {os.getloadavg()[0]:.1f} at the start")
    with XSession() as session:
        monitor = XMonitor(session.display)
        failures = 0
        try:
            base = dict(session.env)
            # As on a desktop: the accessibility bridge on, and the program's debug log, where it
            # notes its first usable screen.
            base.pop("NO_AT_BRIDGE", None)
            base["G_MESSAGES_DEBUG"] = "kobrel"
            renderers = []
            if options.renderer in ("both", "shm"):
                renderers.append(("shared memory (WEBKIT_DISABLE_DMABUF_RENDERER=1)", dict(base)))
            if options.renderer in ("both", "default"):
                env = dict(base)
                env.pop("WEBKIT_DISABLE_DMABUF_RENDERER", None)
                renderers.append(("WebKit's default", env))
            scenarios = []
            if options.scenario in ("both", "sign-in"):
                scenarios.append(("a fresh profile: the sign-in form", None))
            if options.scenario in ("both", "dashboard"):
                if drivable:
                    scenarios.append((f"a signed-in trainee with {options.records} trainings: "
                                      f"the dashboard", prepare_signed_in(session, options)))
                else:
                    print("the dashboard scenario needs the test build and WebKitWebDriver")
            for name, env in renderers:
                for scenario, prepare in scenarios:
                    subjects = [Subject(label, path, env, session.home, kind)
                                for label, path, kind in programs]
                    launches = bench_renderer(session, monitor, options,
                                              f"{name}; {scenario}", subjects, prepare)
                    failures += sum(1 for l in launches if l.exit_code != 0 or
                                    (l.usable_ms is None and l.painted_ms is None))
            if options.steps and drivable:
                bench_long_training(session, renderers[0][1], options)
            if options.run_script:
                bench_run_script(session, monitor, options)
        finally:
            monitor.close()
    print(f"\nload average {os.getloadavg()[0]:.1f} at the end; times are from starting the "
          f"process; pixels are read every {PIXEL_INTERVAL * 1000:.0f} ms, memory every "
          f"{MEMORY_INTERVAL * 1000:.0f} ms")
    if failures:
        # Not a time: a launch that did not paint or did not end cleanly is a broken program.
        sys.exit(f"{failures} launch(es) did not reach their first screen or did not exit with 0")


if __name__ == "__main__":
    # A network of its own: ./scripts/run's service takes the port there, and nothing the
    # developer runs on it can answer the programs.
    run_in_private_network(lambda: run_in_private_session(main))
