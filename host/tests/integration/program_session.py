"""The program against a stand-in training service of its own, on the service address the embedded
front end was built with (a loopback port). Each test runs in a network namespace of its own, so
its service can take that port without disturbing one the developer already runs there, and
parallel tests never collide.
"""

import fcntl
import json
import os
import socket
import struct
import subprocess
import sys
import urllib.parse
import urllib.request

from machine_pace import scaled
from x_session import wait_until

PRIVATE_NETWORK = "KOBREL_IT_PRIVATE_NETWORK"


def bring_loopback_up():
    """A fresh network namespace starts with its loopback device down."""
    siocgifflags, siocsifflags, iff_up = 0x8913, 0x8914, 0x1
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
        request = struct.pack("16sh", b"lo", 0)
        flags = struct.unpack("16sh", fcntl.ioctl(probe, siocgifflags, request))[1]
        fcntl.ioctl(probe, siocsifflags, struct.pack("16sh", b"lo", flags | iff_up))


def run_in_private_network(main):
    if os.environ.get(PRIVATE_NETWORK):
        bring_loopback_up()
        main()
        return
    env = dict(os.environ, **{PRIVATE_NETWORK: "1"})
    namespace = ["unshare", "--net"] if os.geteuid() == 0 else \
        ["unshare", "--user", "--map-current-user", "--net"]
    sys.exit(subprocess.run([*namespace, sys.executable, *sys.argv], env=env).returncode)


class StandInService:
    """The stand-in service on the front end's address; it can be stopped and started again with
    the same data, and its output can be kept in a file (appended across restarts)."""

    def __init__(self, binary, base, home, log_path=None):
        address = urllib.parse.urlsplit(base)
        self.base = base
        self.argv = [binary, "--host", address.hostname, "--port", str(address.port),
                     "--data-dir", os.path.join(home, "service-data")]
        self.log_path = log_path
        self.process = None
        self.start()

    def start(self):
        output = open(self.log_path, "ab") if self.log_path else subprocess.DEVNULL
        try:
            self.process = subprocess.Popen(self.argv, stdout=output, stderr=subprocess.STDOUT)
        finally:
            if self.log_path:
                output.close()
        wait_until(self._healthy, timeout=20, what="the stand-in service")

    def _healthy(self):
        try:
            return self.call("/api/health").get("status") == "ok"
        except OSError:
            if self.process.poll() is not None:
                raise AssertionError("the stand-in service ended at start") from None
            return False

    def call(self, path, body=None, token=None):
        data = json.dumps(body).encode() if body is not None else None
        headers = {"Content-Type": "application/json"}
        if token:
            headers["Authorization"] = f"Bearer {token}"
        request = urllib.request.Request(self.base + path, data=data, headers=headers)
        with urllib.request.urlopen(request, timeout=scaled(10)) as response:
            return json.loads(response.read())

    def stop(self):
        if self.process is None:
            return
        self.process.terminate()
        try:
            self.process.wait(timeout=scaled(10))
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.process = None

    def close(self):
        self.stop()
