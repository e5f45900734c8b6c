"""Two launches of the real host on one profile, both running at once against one stand-in service:
each finishes a training, one deletes a training the other has open, one turns a chart panel on,
both step one training, and both start again. Every result, the deletion, the setting and the later
progress are kept, and each window shows the other's changes before it writes over them (two
launches share the records but no broadcast: each looks for the other's writes every few seconds).

The trainings are intraday ones: they carry their own bars, so the second launch needs the service
only to sign in. (While the first launch runs, the second one's local storage keeps nothing it
writes: it reads what was stored when it started, so it is signed in when the first launch signed
in before it started, and signs in through the form otherwise.)

Run: two_launches_test.py --host <kobrel-automation> --webdriver <WebKitWebDriver>
                          --service <kobrel-service> --api-base <http://127.0.0.1:PORT>
"""

import argparse
import os
import re

from journeys_test import PASSWORD, Program, assert_no_secrets, finish_all_days, sign_up_at, step_minutes
from program_session import StandInService, run_in_private_network
from webdriver_client import WebDriver
from x_session import XSession, run_in_private_session, wait_until

TITLE = "Kobrel"
# Long enough for a window to find the other's write by looking (every 3 s) on a busy machine.
SEEN = 30

RECORD_IDS = "return [...document.querySelectorAll('.record-item')].map((r) => r.dataset.sessionId)"
RETURN_OF = """
const row = document.querySelector(`.record-item[data-session-id="${arguments[0]}"]`);
return row ? row.querySelectorAll(':scope > span')[5].textContent : null;
"""
RETURN = r"[+-]\d+\.\d{2}%"


class Launch(Program):
    """One launch of the program: it knows its own window among the two, and closes only that."""

    def __init__(self, driver, session, options, others):
        super().__init__(driver, session, options)
        self.others = others
        self.window = None
        self.account = None

    def start(self):
        super().start()
        taken = {other.window for other in self.others if other.window}
        windows = self.session.wait_for_windows(TITLE, count=len(taken) + 1)
        self.window = next(w["id"] for w in windows if w["id"] not in taken)
        if self.account is not None:
            self.wait("return !!document.querySelector('main.dashboard, .auth-gate .auth-gate-submit')", what="a screen")
            if self.driver.execute("return !!document.querySelector('.auth-gate')"):
                self.sign_in_by_form()

    def close(self):
        pid = self.session.window_pid(self.window)
        self.session.request_close(self.window)
        wait_until(lambda: not os.path.exists(f"/proc/{pid}") or open(f"/proc/{pid}/stat").read().split()[2] == "Z",
                   what="the host to exit")
        self.driver.forget_session()
        self.window = None

    def sign_in_by_form(self):
        self.wait_for(".auth-gate .auth-gate-submit")
        self.type(".auth-gate input[autocomplete=username]", self.account["user"]["email"])
        self.type(".auth-gate input[type=password]", PASSWORD)
        self.click(".auth-gate-submit")
        self.wait_for("main.dashboard")

    def main_windows(self):
        return {launch.window for launch in self.others if launch.window}

    def tab(self):
        self.button("分时训练", ".record-category-tabs")

    def records(self):
        self.tab()
        return self.driver.execute(RECORD_IDS)

    def return_of(self, session_id):
        return self.driver.execute(RETURN_OF, session_id)

    def minute(self):
        return self.metric("当前时间")

    def new_training(self):
        """Starts a one-day intraday training from its dialog, leaves it, and answers its id."""
        before = set(self.records())
        self.start_intraday_training(1)
        self.back()
        [new] = [i for i in self.records() if i not in before]
        return new

    def open(self, session_id):
        self.tab()
        self.click(f".record-item[data-session-id='{session_id}']")
        self.wait_for("main.intraday-screen")
        self.wait("return !!document.querySelector('.intraday-metrics')", what="the metrics")

    def back(self):
        self.button("返回", "main.intraday-screen")
        self.wait_for("main.dashboard")

    def shows(self, session_id, timeout=SEEN):
        self.tab()
        self.wait("return !!document.querySelector(`.record-item[data-session-id=\"${arguments[0]}\"]`)", session_id,
                  timeout=timeout, what=f"the record {session_id}")

    def at_minute(self, minute, timeout=SEEN):
        wait_until(lambda: self.minute() == minute, timeout=timeout, interval=0.2, what=f"the minute {minute}")


def two_launches(a, b, service):
    account = sign_up_at(service)
    a.start()
    a.sign_in_with(account)
    b.account = account
    b.start()

    # Each finishes a training; each shows the other's result.
    first = a.new_training()
    second = a.new_training()
    b.shows(second)
    a.open(first)
    step_minutes(a, 3)
    a.press("b")
    a.button("买入 100 股")
    a.toast("委托已按当前分时收盘价成交")
    finish_all_days(a)
    a.wait_for("main.dashboard")
    a.tab()
    first_return = a.return_of(first)
    assert re.fullmatch(RETURN, first_return or ""), first_return
    b.open(second)
    step_minutes(b, 2)
    finish_all_days(b)
    b.wait_for("main.dashboard")
    b.tab()
    b.wait("return arguments[1] === (() => { const r = document.querySelector(`.record-item[data-session-id=\"${arguments[0]}\"]`);"
           " return r && r.querySelectorAll(':scope > span')[5].textContent; })()", first, first_return,
           timeout=SEEN, what="the first launch's result")
    a.wait("return /已结束/.test(document.querySelector(`.record-item[data-session-id=\"${arguments[0]}\"]`)?.textContent ?? '')",
           second, timeout=SEEN, what="the second launch's result")

    # A training deleted by one launch stays deleted, although the other has it open.
    doomed = a.new_training()
    b.shows(doomed)
    b.open(doomed)
    step_minutes(b, 1)
    a.tab()
    a.button("删除", f".record-item[data-session-id='{doomed}']")
    a.button("确认删除", ".dashboard-delete-dialog")
    a.gone(f".record-item[data-session-id='{doomed}']")
    b.wait_for("main.dashboard", timeout=SEEN)

    # The KDJ panel turned on in one launch, and a training open in both stepped by each.
    shared = a.new_training()
    b.shows(shared)
    a.open(shared)
    a.click(".intraday-indicator-add > button")
    a.button("+KDJ", ".intraday-indicator-add")
    a.wait_for(".intraday-charts.with-kdj")
    step_minutes(a, 1)
    b.open(shared)
    b.at_minute(a.minute())
    step_minutes(a, 3)
    ahead = a.minute()
    b.at_minute(ahead)
    step_minutes(b, 1)
    latest = b.minute()
    assert latest > ahead, (latest, ahead)
    a.back()
    b.back()

    for launch in (a, b):
        launch.no_save_refused()
        launch.restart()
        launch.wait_for("main.dashboard")
    for launch in (a, b):
        assert sorted(launch.records()) == sorted([first, second, shared]), launch.records()
        assert launch.return_of(first) == first_return, launch.return_of(first)
        launch.open(shared)
        assert launch.minute() == latest, (launch.minute(), latest)
        launch.wait_for(".intraday-charts.with-kdj")
        launch.back()
    return {"password": PASSWORD, "token": account["token"]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--webdriver", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--api-base", required=True)
    options = parser.parse_args()
    with XSession() as session:
        service_log = os.path.join(session.home, "service.log")
        host_log = os.path.join(session.home, "host.log")
        service = StandInService(options.service, options.api_base, session.home, log_path=service_log)
        try:
            # One driver a launch: each starts its own host process on the one profile.
            with WebDriver(session.env, options.webdriver, log_path=host_log) as first, \
                    WebDriver(session.env, options.webdriver, log_path=host_log) as second:
                launches = []
                a = Launch(first, session, options, launches)
                b = Launch(second, session, options, launches)
                launches.extend([a, b])
                secrets = two_launches(a, b, service)
        finally:
            service.close()
        assert_no_secrets([service_log, host_log], secrets)
    print("two-launches: ok")


if __name__ == "__main__":
    run_in_private_network(lambda: run_in_private_session(main))
