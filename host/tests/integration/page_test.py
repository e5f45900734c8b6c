"""The embedded page, its content security policy, the command bridge and the credential store,
driven through WebKitWebDriver against the automation build of the host.

Run one case: page_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""

import argparse
import http.server
import json
import os
import re
import signal
import subprocess
import threading
from pathlib import Path

from case_runner import cases_in
from machine_pace import scaled
from webdriver_client import WebDriver
from x_session import XSession, quiet_period, run_in_private_session, wait_until

PAGE = "kobrel://localhost/index.html"

# The host answers the version written in web/package.json, the one place it is kept.
PACKAGE_JSON = Path(__file__).resolve().parents[3] / "web" / "package.json"
APP_VERSION = json.loads(PACKAGE_JSON.read_text(encoding="utf-8"))["version"]

INVOKE = """
const [command, args, done] = arguments;
window.__KOBREL_HOST__.invoke(command, args).then(
  (value) => done({ ok: true, value: value === undefined ? null : value }),
  (error) => done({ ok: false, error: error instanceof Error ? error.message : String(error) }));
"""


def quiet_milliseconds(seconds):
    """For a page's own wait for something that must not happen."""
    return round(scaled(seconds) * 1000)


def open_page(driver, options):
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    driver.wait_for_script("return document.readyState === 'complete'", what="the entry page")
    assert driver.url() == PAGE, driver.url()


def invoke(driver, command, args=None):
    return driver.execute_async(INVOKE, command, args or {})


def case_page_loads(driver, session, options):
    open_page(driver, options)
    assert driver.title() == "Kobrel", driver.title()
    # The module script ran (it rendered into #root) and the style sheet was applied.
    driver.wait_for_script("const r = document.getElementById('root'); return !!r && r.childElementCount > 0",
                           what="the module script to render")
    sheets = driver.execute(
        "return Array.from(document.styleSheets).map((s) => s.cssRules.length)")
    assert sheets and all(count > 0 for count in sheets), sheets
    assert driver.execute("return typeof window.__KOBREL_HOST__.invoke") == "function"


def case_inline_script_blocked(driver, session, options):
    open_page(driver, options)
    outcome = driver.execute_async("""
const done = arguments[arguments.length - 1];
window.__inlineRan = false;
document.addEventListener('securitypolicyviolation',
  (event) => done({ directive: event.effectiveDirective, ran: window.__inlineRan }), { once: true });
const script = document.createElement('script');
script.textContent = 'window.__inlineRan = true;';
document.head.appendChild(script);
setTimeout(() => done({ directive: null, ran: window.__inlineRan }), arguments[0]);
""", quiet_milliseconds(3))
    assert outcome == {"directive": "script-src-elem", "ran": False} or \
        outcome == {"directive": "script-src", "ran": False}, outcome
    evaluated = driver.execute(
        "try { return String(eval('1 + 1')); } catch (error) { return error.name; }")
    assert evaluated == "EvalError", evaluated


def case_version_command(driver, session, options):
    open_page(driver, options)
    assert invoke(driver, "plugin:app|version") == {"ok": True, "value": APP_VERSION}


def case_zoom_keys_do_nothing(driver, session, options):
    open_page(driver, options)
    before = driver.execute("""
window.__zoomKeys = 0;
window.addEventListener('keydown', (event) => { if (event.ctrlKey) window.__zoomKeys += 1; });
return [window.innerWidth, window.devicePixelRatio];""")
    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window["id"], "key", "--clearmodifiers",
                    "ctrl+plus", "ctrl+equal", "ctrl+plus", "ctrl+KP_Add"],
                   env=session.env, check=True)
    # The keys reached the page, and the page kept its scale.
    driver.wait_for_script("return window.__zoomKeys >= 4", what="the key presses")
    assert driver.execute("return [window.innerWidth, window.devicePixelRatio]") == before, before
    assert before[0] == 1440, before


def case_refused_command(driver, session, options):
    open_page(driver, options)
    refusals = [
        ("plugin:app|app_show", {}, "Command plugin:app|app_show not allowed by ACL"),
        ("plugin:fs|write_file", {"path": "/tmp/x"}, "Command plugin:fs|write_file not allowed by ACL"),
        ("plugin:tray|new", {}, "plugin tray not found"),
        ("plugin:fs|scope-app-index", {}, "Command scope-app-index not found"),
        ("plugin:fs|exists", {"path": "/etc/passwd"}, "forbidden path: /etc/passwd"),
        ("no_such_host_command", {}, "Command no_such_host_command not found"),
    ]
    for command, args, text in refusals:
        assert invoke(driver, command, args) == {"ok": False, "error": text}, command
    # A message without this launch's invocation key is never served.
    unkeyed = driver.execute_async("""
const [wait, done] = arguments;
const message = JSON.stringify({ key: '0'.repeat(64), command: 'plugin:app|version', args: {} });
window.webkit.messageHandlers.kobrel.postMessage(message).then(
  (answer) => done({ answered: String(answer) }), () => done({ rejected: true }));
setTimeout(() => done({ unanswered: true }), wait);
""", quiet_milliseconds(1.5))
    # WebKit itself settles a message the handler left unanswered with `undefined`; what matters is
    # that the bridge neither ran the command nor said anything about it.
    assert unkeyed in ({"unanswered": True}, {"rejected": True}, {"answered": "undefined"}), unkeyed
    # The bridge still serves the page afterwards.
    assert invoke(driver, "plugin:app|version") == {"ok": True, "value": APP_VERSION}


def case_invocation_key_out_of_reach(driver, session, options):
    open_page(driver, options)
    # Page code plants every hook through which a serialiser could hand it the envelope, then sends
    # a command: whatever the hooks see, the launch's key must not be among it.
    outcome = driver.execute_async("""
const done = arguments[arguments.length - 1];
const seen = [];
const note = (value) => {
  try {
    seen.push(value !== null && typeof value === 'object'
      ? Object.keys(value).map((name) => name + '=' + String(value[name])).join('&') : String(value));
  } catch (error) {
    seen.push('unreadable: ' + error);
  }
};
const planted = [];
const plant = (target, name, descriptor) => {
  planted.push([target, name, Object.getOwnPropertyDescriptor(target, name)]);
  Object.defineProperty(target, name, { configurable: true, ...descriptor });
};
for (const prototype of [Object.prototype, String.prototype, Array.prototype]) {
  plant(prototype, 'toJSON', { writable: true, value: function () { note(this); return this; } });
}
plant(Object.prototype, 'key', { set(value) { note(value); }, get() { return undefined; } });
const pageStringify = JSON.stringify;
plant(JSON, 'stringify', { writable: true, value: function (...args) {
  const text = pageStringify.apply(JSON, args); note(text); return text; } });
const restore = () => {
  for (const [target, name, descriptor] of planted.reverse()) {
    if (descriptor) Object.defineProperty(target, name, descriptor); else delete target[name];
  }
};
window.__KOBREL_HOST__.invoke('plugin:app|version', { probe: ['listed'] }).then(
  (value) => { restore(); done({ ok: true, value, seen }); },
  (error) => { restore(); done({ ok: false, error: String(error), seen }); });
""")
    leaked = [text for text in outcome["seen"] if re.search(r"[0-9a-f]{64}", text)]
    assert leaked == [], leaked
    # The hooks did run (the arguments went through them), and the command was still served.
    assert outcome["seen"], outcome
    assert outcome["ok"] and outcome["value"] == APP_VERSION, outcome


class CountingServer:
    """A loopback web server that counts what it is asked for: a refused navigation asks nothing."""

    def __init__(self):
        requests = self.requests = []

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):  # noqa: N802 (the standard library's name)
                requests.append(self.path)
                body = b"<!doctype html><title>elsewhere</title>"
                self.send_response(200)
                self.send_header("Content-Type", "text/html")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.base = f"http://127.0.0.1:{self.server.server_address[1]}"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def case_navigation_stays_local(driver, session, options):
    open_page(driver, options)
    server = CountingServer()
    try:
        driver.execute("window.location.href = arguments[0]", server.base + "/elsewhere")
        driver.execute("""
const link = document.createElement('a');
link.href = arguments[0]; link.target = '_blank'; link.rel = 'noreferrer';
document.body.appendChild(link); link.click();""", server.base + "/terms")
        driver.execute("window.open('file:///etc/passwd')")
        quiet_period(1.5)  # a navigation that was not refused would have loaded by now
        assert driver.url() == PAGE, driver.url()
        assert server.requests == [], server.requests
        assert len(session.top_level_windows("Kobrel")) == 1
        assert invoke(driver, "plugin:app|version") == {"ok": True, "value": APP_VERSION}
    finally:
        server.close()


def case_remote_frame_refused(driver, session, options):
    """A remote page never loads inside the program, so it can never reach the credential commands."""
    open_page(driver, options)
    server = CountingServer()
    try:
        outcome = driver.execute_async("""
const [address, wait, done] = arguments;
const frame = document.createElement('iframe');
frame.src = address;
document.body.appendChild(frame);
setTimeout(() => {
  let reachable = false;
  try { reachable = !!frame.contentWindow.__KOBREL_HOST__; } catch (error) { reachable = false; }
  done({ reachable });
}, wait);""", server.base + "/frame", quiet_milliseconds(1.5))
        assert outcome == {"reachable": False}, outcome
        assert server.requests == [], server.requests
    finally:
        server.close()


def close_like_a_user(driver, session):
    """Closes the window as its close button does and waits until the host has gone."""
    window = session.wait_for_windows("Kobrel")[0]
    pid = session.window_pid(window["id"])
    session.request_close(window["id"])
    wait_until(lambda: not os.path.exists(f"/proc/{pid}") or
               open(f"/proc/{pid}/stat").read().split()[2] == "Z", what="the host to exit")
    driver.forget_session()


def case_local_storage_persists(driver, session, options):
    value = "kept-" + os.urandom(6).hex()
    open_page(driver, options)
    driver.execute("localStorage.setItem('kobrel-it-probe', arguments[0])", value)
    identifier = invoke(driver, "plugin:app|identifier")["value"]
    close_like_a_user(driver, session)
    # The profile lives in the user's data folder, named by the application identifier.
    profile = os.path.join(session.env["XDG_DATA_HOME"], identifier)
    assert os.path.isdir(profile) and os.listdir(profile), profile
    open_page(driver, options)
    assert driver.execute("return localStorage.getItem('kobrel-it-probe')") == value


def case_close_waits_for_leaving_handlers(driver, session, options):
    """A page whose leaving handler takes half a second (a large document kept) still gets to
    finish it when the window is closed: the window waits for the page up to its grace time."""
    open_page(driver, options)
    driver.execute("localStorage.removeItem('kobrel-it-left');"
                   "window.addEventListener('beforeunload', () => {"
                   "  const start = performance.now();"
                   "  while (performance.now() - start < 500) {}"
                   "  localStorage.setItem('kobrel-it-left', 'kept');"
                   "});")
    close_like_a_user(driver, session)
    open_page(driver, options)
    assert driver.execute("return localStorage.getItem('kobrel-it-left')") == "kept"

def start_keyring(session):
    keyring = subprocess.Popen(
        ["gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"],
        env=session.env, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
        stderr=subprocess.DEVNULL, text=True)
    keyring.stdin.write("integration-test-keyring\n")
    keyring.stdin.close()
    session.processes.append(keyring)
    wait_until(lambda: subprocess.run(["busctl", "--user", "status", "org.freedesktop.secrets"],
                                      env=session.env, capture_output=True).returncode == 0,
               timeout=15, what="the secret service")


def case_credentials_round_trip(driver, session, options):
    start_keyring(session)
    open_page(driver, options)
    steps = [
        ("remembered_password_read", {}, None),
        ("remembered_password_store", {"password": "pässwörd 一"}, None),
        ("remembered_password_read", {}, "pässwörd 一"),
        ("remembered_password_store", {"password": "second"}, None),  # replaces, not adds
        ("remembered_password_read", {}, "second"),
        ("remembered_password_delete", {}, None),
        ("remembered_password_read", {}, None),
        ("remembered_password_delete", {}, None),  # nothing stored: still fine
    ]
    for command, args, expected in steps:
        assert invoke(driver, command, args) == {"ok": True, "value": expected}, (command, args)
    # What the store could not keep as sent is refused, and the entry stays as it was: a password
    # cut short at a NUL character would be filled in wrong at the next start.
    assert invoke(driver, "remembered_password_store", {"password": "kept"})["ok"]
    for args in ({"password": 42}, {"password": ""}, {}, {"password": "ab\u0000cd"}):
        refused = invoke(driver, "remembered_password_store", args)
        assert not refused["ok"], (args, refused)
    assert invoke(driver, "remembered_password_read", {}) == {"ok": True, "value": "kept"}


def case_credentials_without_service(driver, session, options):
    # The driver starts the host, so the host inherits this unreachable bus.
    secret = "never-in-clear-" + os.urandom(4).hex()
    open_page(driver, options)
    for command, args in (("remembered_password_store", {"password": secret}),
                          ("remembered_password_read", {})):
        outcome = invoke(driver, command, args)
        assert not outcome["ok"], (command, outcome)
        assert outcome["error"].startswith("the credential store is not available"), outcome
    close_like_a_user(driver, session)
    for folder, _, files in os.walk(session.home):
        for name in files:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as stored:
                    assert secret.encode() not in stored.read(), path
            except OSError:
                pass


def window_origin(session, window_id):
    text = session._x(["xwininfo", "-id", window_id])
    x = int(re.search(r"Absolute upper-left X:\s+(-?\d+)", text).group(1))
    y = int(re.search(r"Absolute upper-left Y:\s+(-?\d+)", text).group(1))
    return x, y


def case_alert_is_the_programs_own(driver, session, options):
    """A failed start's alert: the program's own dialog, in the palette, and the page waits for it."""
    open_page(driver, options)
    main = session.wait_for_windows("Kobrel")[0]
    # From a timer, so the script command itself has answered before the page blocks.
    driver.execute("window.__alerted = 0;"
                   "setTimeout(() => { alert('分时行情读取失败'); window.__alerted += 1; }, 0);")
    alert = wait_until(lambda: next((w for w in session.top_level_windows("Kobrel")
                                     if w["id"] != main["id"]), None), what="the alert")
    titles = [w["title"] for w in session.top_level_windows()]
    assert not any(title.startswith("JavaScript") for title in titles), titles
    assert alert["width"] < main["width"] and alert["height"] < main["height"], alert
    x, y = window_origin(session, alert["id"])
    # The dialog's surface is the page's dark one, not a light system theme.
    surface = session.pixel(x + 4, y + alert["height"] // 2)
    assert max(surface) < 0x40, surface
    if os.environ.get("KOBREL_SCREENSHOT_DIR"):
        subprocess.run(["import", "-window", alert["id"],
                        os.path.join(os.environ["KOBREL_SCREENSHOT_DIR"], "host-alert.png")],
                       env=session.env, check=True)
    # Enter presses its one button, "确定"; only then does the page go on.
    subprocess.run(["xdotool", "windowfocus", "--sync", alert["id"], "key", "Return"],
                   env=session.env, check=True)
    wait_until(lambda: len(session.top_level_windows("Kobrel")) == 1, what="the alert to close")
    driver.wait_for_script("return window.__alerted === 1", what="the page to go on")



def case_termination_closes_an_open_alert(driver, session, options):
    """SIGTERM (the session ending, Ctrl-C in scripts/run) while the page waits on an alert: the
    alert goes as its button would, the page runs its leaving handlers, and the program ends."""
    open_page(driver, options)
    main = session.wait_for_windows("Kobrel")[0]
    driver.execute("localStorage.removeItem('kobrel-it-left');"
                   "const leave = () => localStorage.setItem('kobrel-it-left', 'yes');"
                   "window.addEventListener('pagehide', leave);"
                   "window.addEventListener('beforeunload', leave);"
                   "setTimeout(() => alert('分时行情读取失败'), 0);")
    wait_until(lambda: len(session.top_level_windows("Kobrel")) == 2, what="the alert")
    pid = session.window_pid(main["id"])
    os.kill(pid, signal.SIGTERM)
    wait_until(lambda: not os.path.exists(f"/proc/{pid}") or
               open(f"/proc/{pid}/stat").read().split()[2] == "Z", what="the host to exit")
    driver.forget_session()
    assert not session.top_level_windows("Kobrel"), session.top_level_windows("Kobrel")
    open_page(driver, options)
    assert driver.execute("return localStorage.getItem('kobrel-it-left')") == "yes"

def descendants(pid):
    """Every process started, directly or not, by `pid`."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as stat:
                    # The name in brackets may hold blanks; the parent follows it.
                    parents[int(entry)] = int(stat.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                pass
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        children = [child for child, of in parents.items() if of == parent]
        found += children
        frontier += children
    return found


def web_process_environment(session):
    host = session.window_pid(session.wait_for_windows("Kobrel")[0]["id"])
    for pid in descendants(host):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                if not comm.read().startswith("WebKitWebProces"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as environ:
                return dict(item.decode().split("=", 1)
                            for item in environ.read().split(b"\0") if b"=" in item)
        except OSError:
            continue
    raise AssertionError("no web process under the host")


def case_chinese_families_stand_in(driver, session, options):
    """The page's Chinese families, missing on this desktop, are drawn with an installed CJK family
    found by name, not by the per-character fallback search."""
    open_page(driver, options)
    widths = driver.execute("""
const context = document.createElement('canvas').getContext('2d');
const width = (family) => { context.font = `20px ${family}`; return context.measureText('Kobrel 2026 汉字').width; };
return { yahei: width("'Microsoft YaHei', 'DejaVu Serif'"), pingfang: width("'PingFang SC', 'DejaVu Serif'"),
         noto: width("'Noto Sans CJK SC'"), serif: width("'DejaVu Serif'") };
""")
    # The Latin letters tell the fonts apart: a family found by fallback would leave them serif.
    assert widths["noto"] != widths["serif"], widths
    assert widths["yahei"] == widths["noto"] and widths["pingfang"] == widths["noto"], widths
    identifier = invoke(driver, "plugin:app|identifier")["value"]
    config = os.path.join(session.env["XDG_CACHE_HOME"], identifier, "fonts.conf")
    assert web_process_environment(session).get("FONTCONFIG_FILE") == config
    matched = subprocess.run(["fc-match", "-f", "%{family[0]}", "Microsoft YaHei"],
                             env={**session.env, "FONTCONFIG_FILE": config},
                             capture_output=True, text=True, check=True).stdout
    assert matched == "Noto Sans CJK SC", matched


CASES = cases_in(globals())


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--host", required=True)
    parser.add_argument("--webdriver", required=True)
    options = parser.parse_args()
    with XSession() as session:
        env = dict(session.env)
        if options.case == "credentials-without-service":
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(session.home, "no-bus")
        with WebDriver(env, options.webdriver) as driver:
            CASES[options.case](driver, session, options)
    print(f"{options.case}: ok")


if __name__ == "__main__":
    run_in_private_session(main)
