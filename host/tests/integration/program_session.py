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
    def __init__(self, binary, base, home):
        address = urllib.parse.urlsplit(base)
        self.base = base
        self.process = subprocess.Popen(
            [binary, "--host", address.hostname, "--port", str(address.port),
             "--data-dir", os.path.join(home, "service-data")],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(self._healthy, timeout=20, what="the stand-in service")

    def _healthy(self):
        try:
            return self.call("/api/health").get("status") == "ok"
        except OSError:
            if self.process.poll() is not None:
                raise AssertionError("the stand-in service ended at start") from None
            return False

    def call(self, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self.base + path, data=data,
                                         headers={"Content-Type": "application/json"})
        with urllib.request.urlopen(request, timeout=10) as response:
            return json.loads(response.read())

    def close(self):
        self.process.terminate()
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
