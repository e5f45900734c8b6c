"""A small W3C WebDriver client over urllib, enough to drive the host through WebKitWebDriver."""

import base64
import json
import socket
import subprocess
import time
import urllib.error
import urllib.request

from x_session import wait_until


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class WebDriverError(Exception):
    pass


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

    def _ready(self):
        try:
            return self._request("GET", "/status", timeout=1)["ready"] is not None
        except (OSError, WebDriverError):
            return False

    def _request(self, method, path, body=None, timeout=60):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as failure:
            answer = json.loads(failure.read() or b"{}").get("value", {})
            raise WebDriverError(f"{answer.get('error')}: {answer.get('message')}") from None

    def start_session(self, binary, args=()):
        capabilities = {"capabilities": {"alwaysMatch": {
            "webkitgtk:browserOptions": {"binary": binary, "args": list(args)}}}}
        self.session_id = self._request("POST", "/session", capabilities)["sessionId"]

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
        self._session("POST", "/timeouts", {"script": milliseconds})

    def wait_for_script(self, script, timeout=20, what="the page"):
        return wait_until(lambda: self.execute(script), timeout=timeout, interval=0.1, what=what)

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
