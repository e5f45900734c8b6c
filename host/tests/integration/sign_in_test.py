"""The sign-in screen through the real host: a password remembered with "记住密码" goes into the
system's credential store, comes back into the field after a restart of the program, and never
lands in local storage; signing in with the box cleared deletes it; a clear-text password left by
an earlier version is moved out of local storage into the credential store. Without a keyring,
the screen says that the password cannot be remembered, when the box is ticked and again when
the screen next opens, and nothing is kept anywhere else.

The embedded front end talks to the service address it was built with (a loopback port). The test
runs in a network namespace of its own, so its stand-in service can take that port without
disturbing a service the developer already runs there, and parallel runs never collide.

Run: sign_in_test.py --host <kobrel-automation> --webdriver <WebKitWebDriver>
                     --service <kobrel-service> --api-base <http://127.0.0.1:PORT> [--screenshots DIR]
                     [--without-keyring]
"""

import argparse
import json
import os
import subprocess

from page_test import INVOKE, close_like_a_user, open_page, start_keyring
from program_session import StandInService, run_in_private_network
from webdriver_client import WebDriver
from x_session import XSession, entries_open_to_others, run_in_private_session, wait_until

PASSWORD = "Remembered Passw0rd!"
LEGACY_PASSWORD = "Legacy-Passw0rd"


STORAGE = "return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))"


def local_storage(driver):
    return driver.execute(STORAGE)


def assert_not_in_local_storage(driver, *passwords):
    stored = local_storage(driver)
    assert "kobrel-saved-password" not in stored, stored
    for password in passwords:
        holders = [key for key, value in stored.items() if password in (value or "")]
        assert holders == [], holders


def remembered_in_store(driver):
    outcome = driver.execute_async(INVOKE, "remembered_password_read", {})
    assert outcome["ok"], outcome
    return outcome["value"]


def wait_for_sign_in(driver):
    driver.wait_for_script("return !!document.querySelector('.auth-gate .auth-gate-submit')",
                           what="the sign-in screen")
    # The health check has answered once the phone tab says whether SMS is offered.
    driver.wait_for_script(
        "const tab = document.querySelector('.auth-method-tabs button');"
        "return !!tab && tab.textContent.includes('（暂未开放）')", what="the health check")


def field_value(css):
    return f"const f = document.querySelector({json.dumps(css)}); return f ? f.value : null"


def password_field_holds(driver, password):
    driver.wait_for_script("const f = document.querySelector('.auth-gate input[type=password]');"
                           f"return !!f && f.value === {json.dumps(password)}",
                           what="the remembered password in its field")


def signed_in(driver):
    driver.wait_for_script("return !document.querySelector('.auth-gate') && "
                           "!!localStorage.getItem('kobrel-token')", what="the signed-in screen")


def end_session_in_page(driver):
    # What signing out leaves behind: no token and no cached account, the remembered fields kept.
    # Done directly, so the journey does not depend on where the dashboard puts its sign-out.
    driver.execute("localStorage.removeItem('kobrel-token'); localStorage.removeItem('kobrel-user')")


def save_screenshot(session, window_id, options, name):
    # From the X server rather than through the driver: WebKitWebDriver's screenshot does not
    # answer under Xvfb.
    os.makedirs(options.screenshots, exist_ok=True)
    subprocess.run(["import", "-window", window_id, os.path.join(options.screenshots, name)],
                   env=session.env, check=True)


def journey(driver, session, options, service):
    email = "host-trainee@example.com"
    service.call("/api/auth/signup", {"email": email, "password": PASSWORD, "name": "学员"})

    # First run: sign in with the box ticked.
    open_page(driver, options)
    wait_for_sign_in(driver)
    assert remembered_in_store(driver) is None
    driver.type_text(".auth-gate input[autocomplete=username]", email.upper())
    driver.type_text(".auth-gate input[type=password]", PASSWORD)
    driver.click(".auth-remember input")
    driver.click(".auth-gate-submit")
    signed_in(driver)
    wait_until(lambda: remembered_in_store(driver) == PASSWORD, what="the credential store entry")
    stored = local_storage(driver)
    assert stored.get("kobrel-remember-password") == "1", stored
    assert stored.get("kobrel-last-email") == email, stored
    assert_not_in_local_storage(driver, PASSWORD)
    end_session_in_page(driver)
    close_like_a_user(driver, session)

    # Second run: the field is filled from the credential store.
    open_page(driver, options)
    wait_for_sign_in(driver)
    password_field_holds(driver, PASSWORD)
    assert driver.execute(field_value(".auth-gate input[autocomplete=username]")) == email
    assert driver.execute("return document.querySelector('.auth-remember input').checked") is True
    assert_not_in_local_storage(driver, PASSWORD)
    if options.screenshots:
        window = session.wait_for_windows("Kobrel")[0]
        subprocess.run(["xdotool", "windowsize", window["id"], "1024", "650"], env=session.env,
                       check=True)
        driver.wait_for_script("return window.innerWidth === 1024", what="the smaller window")
        save_screenshot(session, window["id"], options, "host-sign-in-1024x650.png")
    # Signing in with the box cleared deletes the entry.
    driver.click(".auth-remember input")
    driver.click(".auth-gate-submit")
    signed_in(driver)
    wait_until(lambda: remembered_in_store(driver) is None, what="the entry to be deleted")
    assert local_storage(driver).get("kobrel-remember-password") == "0"
    end_session_in_page(driver)

    # An earlier version's clear-text password, the flag set and nothing in the store: it is moved
    # into the store.
    driver.execute("localStorage.setItem('kobrel-remember-password', '1');"
                   "localStorage.setItem('kobrel-saved-password', arguments[0])", LEGACY_PASSWORD)
    close_like_a_user(driver, session)
    open_page(driver, options)
    wait_for_sign_in(driver)
    password_field_holds(driver, LEGACY_PASSWORD)
    assert_not_in_local_storage(driver, LEGACY_PASSWORD, PASSWORD)
    wait_until(lambda: remembered_in_store(driver) == LEGACY_PASSWORD, what="the moved password")
    close_like_a_user(driver, session)

    # The profile holds the session token and the records: nothing in it is open to other
    # accounts, although the program was started with the usual umask.
    for key in ("XDG_DATA_HOME", "XDG_CACHE_HOME"):
        names = os.listdir(session.env[key])
        assert names, key
        for name in names:
            folder = os.path.join(session.env[key], name)
            assert entries_open_to_others(folder) == [], entries_open_to_others(folder)

    # The remembered password never reached local storage, so no file holds it in the clear. (The
    # legacy one did, put there by this test: its bytes may survive in the storage database's free
    # pages, which the page has no say over.)
    for folder, _, files in os.walk(session.home):
        for name in files:
            path = os.path.join(folder, name)
            try:
                with open(path, "rb") as stored_file:
                    content = stored_file.read()
            except OSError:
                continue
            for encoding in ("utf-8", "utf-16-le"):
                assert PASSWORD.encode(encoding) not in content, (path, encoding)


NOT_REMEMBERED = "无法记住密码：系统钥匙环已锁定或不可用。"


def message_reads(driver, text):
    driver.wait_for_script("const m = document.querySelector('.auth-gate-message');"
                           f"return !!m && m.textContent === {json.dumps(text)}", what=f"the message {text}")


def journey_without_keyring(driver, session, options, service):
    email = "host-keyless@example.com"
    service.call("/api/auth/signup", {"email": email, "password": PASSWORD, "name": "学员"})

    open_page(driver, options)
    wait_for_sign_in(driver)
    driver.type_text(".auth-gate input[autocomplete=username]", email)
    driver.type_text(".auth-gate input[type=password]", PASSWORD)
    driver.click(".auth-remember input")
    message_reads(driver, NOT_REMEMBERED)
    # The sign-in itself goes ahead; only the password is not kept.
    driver.click(".auth-gate-submit")
    signed_in(driver)
    assert local_storage(driver).get("kobrel-remember-password") == "1"
    assert_not_in_local_storage(driver, PASSWORD)
    end_session_in_page(driver)
    close_like_a_user(driver, session)

    open_page(driver, options)
    wait_for_sign_in(driver)
    message_reads(driver, NOT_REMEMBERED)
    assert driver.execute(field_value(".auth-gate input[type=password]")) == ""
    if options.screenshots:
        window = session.wait_for_windows("Kobrel")[0]
        save_screenshot(session, window["id"], options, "host-sign-in-without-keyring.png")
    close_like_a_user(driver, session)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--webdriver", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--api-base", required=True)
    parser.add_argument("--screenshots")
    parser.add_argument("--without-keyring", action="store_true")
    options = parser.parse_args()
    # The usual umask, under which an earlier version left the profile readable by everyone.
    os.umask(0o022)
    with XSession() as session:
        env = dict(session.env)
        if options.without_keyring:
            # No session bus, so no secret service either: the host inherits the unreachable bus.
            env["DBUS_SESSION_BUS_ADDRESS"] = "unix:path=" + os.path.join(session.home, "no-bus")
        else:
            start_keyring(session)
        service = StandInService(options.service, options.api_base, session.home)
        try:
            with WebDriver(env, options.webdriver) as driver:
                if options.without_keyring:
                    journey_without_keyring(driver, session, options, service)
                else:
                    journey(driver, session, options, service)
        finally:
            service.close()
    print("sign-in " + ("without a keyring" if options.without_keyring else "remembered") + " through the host: ok")


if __name__ == "__main__":
    run_in_private_network(lambda: run_in_private_session(main))
