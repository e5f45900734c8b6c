"""A small W3C WebDriver client over urllib, enough to drive the host through WebKitWebDriver."""

import base64
import json
import socket
import subprocess
import urllib.error
import urllib.request

from machine_pace import scaled
from x_session import wait_until


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriverError(Exception):
    def __init__(self, code, message):
        super().__init__(f"{code}: {message}")
        self.code = code
        self.message = message or ""

    def navigating(self):
        """The page went away under the command: a reload or a navigation is under way, and the
        page that comes next may well be the one waited for."""
        return self.code == "no such frame" or "unload" in self.message


class WebDriver:
    """Starts WebKitWebDriver on a free loopback port; `start_session` launches the host."""

    def __init__(self, session_env, driver_path, log_path=None):
        """With `log_path`, the driver's output (and so the output of the hosts it starts) goes
        there."""
        self.port = free_port()
        self.base = f"http://127.0.0.1:{self.port}"
        output = open(log_path, "ab") if log_path else subprocess.DEVNULL
        try:
            self.process = subprocess.Popen([driver_path, f"--port={self.port}", "--host=127.0.0.1"],
                                            env=session_env, stdout=output,
                                            stderr=subprocess.STDOUT)
        finally:
            if log_path:
                output.close()
        wait_until(self._ready, timeout=15, what="WebKitWebDriver to listen")
        self.session_id = None
        self.script_seconds = 30.0  # the driver's own until a test sets it

    def _ready(self):
        try:
            return self._request("GET", "/status", timeout=1)["ready"] is not None
        except (OSError, WebDriverError):
            return False

    def _request(self, method, path, body=None, timeout=60):
        """`timeout` as on a quiet machine; an asynchronous script gets its own time on top."""
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        limit = scaled(timeout) + (self.script_seconds if path.endswith("/execute/async") else 0)
        try:
            with urllib.request.urlopen(request, timeout=limit) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            answer = json.loads(failure.read() or b"{}").get("value", {})
            raise WebDriverError(answer.get("error"), answer.get("message")) from None

    def start_session(self, binary, args=()):
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": list(args)}}}}
        # Starting the host, its web processes and the automation session is the slowest command
        # of all on a busy machine.
        self.session_id = self._request("POST", "/session", capabilities, timeout=90)["sessionId"]

    def end_session(self):
        if self.session_id is not None:
            try:
                self._request("DELETE", f"/session/{self.session_id}", timeout=30)
            finally:
                self.session_id = None

    def forget_session(self):
        """After the host has ended by itself: the driver has nothing left to close."""
        try:
            self.end_session()
        except (OSError, WebDriverError):
            self.session_id = None

    def _session(self, method, path, body=None):
        return self._request(method, f"/session/{self.session_id}{path}", body)

    def title(self):
        return self._session("GET", "/title")

    def url(self):
        return self._session("GET", "/url")

    def execute(self, script, *args):
        return self._session("POST", "/execute/sync", {"script": script, "args": list(args)})

    def execute_async(self, script, *args):
        """`script` gets the callback as its last argument (arguments[arguments.length - 1])."""
        return self._session("POST", "/execute/async", {"script": script, "args": list(args)})

    def set_window_size(self, width, height):
        return self._session("POST", "/window/rect", {"width": width, "height": height})

    def screenshot_png(self):
        """The page as the view shows it, as PNG bytes."""
        return base64.b64decode(self._session("GET", "/screenshot"))

    def set_script_timeout(self, milliseconds):
        """`milliseconds` as on a quiet machine."""
        self.script_seconds = scaled(milliseconds / 1000)
        self._session("POST", "/timeouts", {"script": round(self.script_seconds * 1000)})

    def poll(self, script, *args):
        """What `script` answers, or None while the page is being replaced (a condition checked
        across a reload holds only once the next page is there)."""
        try:
            return self.execute(script, *args)
        except WebDriverError as failure:
            if failure.navigating():
                return None
            raise

    def wait_for_script(self, script, *args, timeout=20, what="the page"):
        return wait_until(lambda: self.poll(script, *args), timeout=timeout, interval=0.1, what=what)

    # elements ------------------------------------------------------------------------------

    ELEMENT = "element-6066-11e4-a52e-4f735466cecf"

    def find(self, css):
        """The first element matching `css`; fails when there is none."""
        return self._session("POST", "/element", {"using": "css selector", "value": css})[self.ELEMENT]

    def click(self, css):
        self._session("POST", f"/element/{self.find(css)}/click", {})

    def type_text(self, css, text):
        """Types `text` into the element as key presses, as a user would."""
        self._session("POST", f"/element/{self.find(css)}/value", {"text": text})

    def close(self):
        try:
            self.end_session()
        except (OSError, WebDriverError):
            pass
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
