"""How much slower than a quiet eight-core machine this one runs the tests: one factor that every
deadline of the suite is multiplied by (the waits here, the CTest time limits, the browser
journeys'), so a small or busy machine takes longer instead of failing.

A run shares one factor: the test command works it out once and hands it on in
KOBREL_TEST_SLOWNESS (which a developer may also set by hand); only without it is it worked out
from the processors this process may use and the load on the machine.

Run as a program, it prints the factor; given times in seconds, it prints each of them scaled
(whole seconds, rounded up), for CTest's time limits.
"""

import math
import os
import sys

SLOWNESS = "KOBREL_TEST_SLOWNESS"

# The deadlines were chosen on a machine with this many processors and nothing else running.
REFERENCE_PROCESSORS = 8
# Past this, a wait that has not ended is taken to be stuck, not slow.
MOST = 8.0


def usable_processors():
    try:
        return max(1, len(os.sched_getaffinity(0)))
    except (AttributeError, OSError):
        return max(1, os.cpu_count() or 1)


def measured_slowness():
    usable = usable_processors()
    machine = max(usable, os.cpu_count() or usable)
    # Fewer processors than the reference: the suite's own tests queue for them. The square root,
    # since the suite also starts fewer tests at once on fewer processors.
    fewer = max(1.0, (REFERENCE_PROCESSORS / usable) ** 0.5)
    try:
        load = os.getloadavg()[0]
    except OSError:
        load = 0.0
    # More runnable work than processors (another suite, a build): each gets a share of them.
    # Measured over the whole machine, as the load is; the suite itself puts about one task a
    # processor there.
    busier = max(1.0, load / machine)
    return min(MOST, fewer * busier)


def slowness():
    given = os.environ.get(SLOWNESS, "").strip()
    if given:
        try:
            return min(MOST, max(1.0, float(given)))
        except ValueError:
            raise SystemExit(f"{SLOWNESS} must be a number, not {given!r}") from None
    return measured_slowness()


def scaled(seconds):
    """A deadline of `seconds` on the reference machine, on this one."""
    return seconds * slowness()


if __name__ == "__main__":
    if len(sys.argv) > 1:
        print(";".join(str(math.ceil(scaled(float(seconds)))) for seconds in sys.argv[1:]))
    else:
        print(f"{slowness():.2f}")
