"""The integration tests' own machinery, without a display: the machine's slowness factor, deadlines
that grow with it, and waits that take a page being replaced as "not yet".

Run: harness_test.py
"""

import os
import unittest
from unittest import mock

import machine_pace
import x_session
from webdriver_client import WebDriver, WebDriverError

# What WebKitWebDriver answered when a script ran into the reload a button had started.
UNLOADED = WebDriverError("no such frame", "Callback was not called before the unload event.")


class FakeClock:
    def __init__(self):
        self.now = 0.0

    def monotonic(self):
        return self.now

    def sleep(self, seconds):
        self.now += seconds


def driver_answering(*answers):
    """A driver whose scripts answer `answers` in turn (an exception is raised instead)."""
    driver = WebDriver.__new__(WebDriver)
    replies = iter(answers)

    def execute(script, *args):
        answer = next(replies)
        if isinstance(answer, Exception):
            raise answer
        return answer

    driver.execute = execute
    return driver


class SlownessTest(unittest.TestCase):
    def measured(self, processors, machine, load):
        with mock.patch.dict(os.environ, {machine_pace.SLOWNESS: ""}), \
                mock.patch("os.sched_getaffinity", return_value=set(range(processors))), \
                mock.patch("os.cpu_count", return_value=machine), \
                mock.patch("os.getloadavg", return_value=(load, load, load)):
            return machine_pace.slowness()

    def test_the_reference_machine_at_rest_is_one(self):
        self.assertEqual(self.measured(8, 8, 3.0), 1.0)

    def test_fewer_processors_and_more_load_each_slow_it_down(self):
        cases = [  # processors usable, on the machine, load: at least this slow
            (2, 8, 3.0, 2.0),
            (8, 8, 24.0, 3.0),
            (2, 8, 24.0, 6.0),
            (1, 1, 200.0, machine_pace.MOST),
        ]
        for processors, machine, load, least in cases:
            with self.subTest(processors=processors, load=load):
                factor = self.measured(processors, machine, load)
                self.assertGreaterEqual(factor, least)
                self.assertLessEqual(factor, machine_pace.MOST)

    def test_a_factor_given_for_the_run_wins_within_bounds(self):
        for given, expected in (("2.5", 2.5), ("0.2", 1.0), ("50", machine_pace.MOST)):
            with self.subTest(given=given), mock.patch.dict(os.environ, {machine_pace.SLOWNESS: given}):
                self.assertEqual(machine_pace.slowness(), expected)
        with mock.patch.dict(os.environ, {machine_pace.SLOWNESS: "fast"}):
            self.assertRaises(SystemExit, machine_pace.slowness)


class WaitTest(unittest.TestCase):
    def setUp(self):
        clock = FakeClock()
        for name in ("monotonic", "sleep"):
            patcher = mock.patch(f"x_session.time.{name}", getattr(clock, name))
            patcher.start()
            self.addCleanup(patcher.stop)
        self.clock = clock

    def test_a_deadline_grows_with_the_slowness(self):
        with mock.patch.dict(os.environ, {machine_pace.SLOWNESS: "3"}):
            ready_at = 50.0  # past the 20 s a quiet machine is given, within three times that
            self.assertTrue(x_session.wait_until(lambda: self.clock.now >= ready_at, timeout=20))
            self.clock.now = 0.0
            with self.assertRaisesRegex(AssertionError, "timed out after 60 s"):
                x_session.wait_until(lambda: False, timeout=20)

    def test_a_wait_across_a_reload_holds_once_the_next_page_does(self):
        with mock.patch.dict(os.environ, {machine_pace.SLOWNESS: "1"}):
            driver = driver_answering(False, UNLOADED, UNLOADED, True)
            self.assertIs(driver.wait_for_script("return ready()", what="the next page"), True)

    def test_other_failures_of_a_script_still_end_the_wait(self):
        with mock.patch.dict(os.environ, {machine_pace.SLOWNESS: "1"}):
            driver = driver_answering(WebDriverError("javascript error", "ready is not defined"))
            with self.assertRaisesRegex(WebDriverError, "javascript error"):
                driver.wait_for_script("return ready()")


if __name__ == "__main__":
    unittest.main()
