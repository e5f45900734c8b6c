"""The whole program through the real host: the main roads a trainee takes, each across at least
one restart of the program, against a stand-in service of its own in a private network, with the
host's and the service's output kept and searched for secrets afterwards.

Run one case: journeys_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
                                    --service <kobrel-service> --api-base <http://127.0.0.1:PORT>
"""

import argparse
import json
import os
import re
import subprocess
import time

from case_runner import cases_in
from page_test import close_like_a_user, open_page
from program_session import StandInService, run_in_private_network
from webdriver_client import WebDriver, WebDriverError
from x_session import XSession, quiet_period, run_in_private_session, wait_until

PASSWORD = "Journey Passw0rd!"

CLICK_BUTTON = """
const [text, scope] = arguments;
const root = scope ? document.querySelector(scope) : document;
const button = root && [...root.querySelectorAll('button')].find((b) => b.textContent.trim() === text && !b.disabled);
if (button) button.click();
return !!button;
"""

CLICK = """
const element = document.querySelector(arguments[0]);
if (element) element.click();
return !!element;
"""

REQUEST = """
const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
"""

STORED_SESSIONS = REQUEST + """
const [store, done] = arguments;
(async () => {
  const db = await request(indexedDB.open('kobrel-state'));
  const values = await request(db.transaction(store).objectStore(store).getAll());
  db.close();
  return values.map((value) => (typeof value === 'string' ? JSON.parse(value) : value));
})().then(done, (error) => done({ error: String(error) }));
"""

METRIC = """
const label = arguments[0];
const row = [...document.querySelectorAll('.intraday-metrics > *')].find((e) => e.textContent.trim().startsWith(label));
return row ? (row.querySelector('b')?.textContent ?? '') : null;
"""

TEXT = "const e = document.querySelector(arguments[0]); return e ? e.textContent : null"


class Program:
    """The running program as a trainee meets it, with the few moves the journeys make."""

    def __init__(self, driver, session, options):
        self.driver, self.session, self.options = driver, session, options

    def start(self):
        open_page(self.driver, self.options)
        self.own_windows = {window["id"] for window in self.session.top_level_windows("Kobrel")}
        self.driver.set_script_timeout(60000)
        self.wait("const r = document.getElementById('root'); return !!r && r.childElementCount > 0"
                  " && !document.querySelector('.loading-screen')", what="the program to start")

    def main_windows(self):
        """The program's windows that are not an alert."""
        return self.own_windows

    def close_alert(self):
        """Presses the one button of the program's own alert, as a trainee would. WebDriver's accept
        answers the page's dialog but leaves the host's alert window open, and the page waits for
        that window."""
        shown = wait_until(lambda: next((w for w in self.session.top_level_windows("Kobrel")
                                         if w["id"] not in self.main_windows()), None), what="the alert")
        subprocess.run(["xdotool", "windowfocus", "--sync", shown["id"], "key", "Return"],
                       env=self.session.env, check=True)
        wait_until(lambda: all(w["id"] != shown["id"] for w in self.session.top_level_windows("Kobrel")),
                   what="the alert to close")

    def start_intraday_training(self, days):
        """An intraday training of `days` from its dialog. The random instrument may be one the
        stand-in holds no minutes of (a delisted one): that start says so in an alert, and it is
        tried again, as a trainee would."""
        for attempt in range(3):
            self.button("新建分时训练")
            self.button(f"{days}天", "[role=dialog]")
            self.button("开始分时训练", "[role=dialog]")
            try:
                self.wait_for("main.intraday-screen", timeout=90)
                return
            except WebDriverError:
                text = self.driver._session("GET", "/alert/text")
                self.close_alert()
                print(f"start {attempt + 1} refused: {text}")
                self.gone("[role=dialog]")
        raise AssertionError("no intraday training could start")

    def close(self):
        close_like_a_user(self.driver, self.session)

    def restart(self):
        self.close()
        self.start()

    def wait(self, script, *args, timeout=30, what="the page"):
        return self.driver.wait_for_script(script, *args, timeout=timeout, what=what)

    def wait_for(self, css, timeout=30):
        return self.wait("return !!document.querySelector(arguments[0])", css, timeout=timeout, what=css)

    def gone(self, css, timeout=30):
        return self.wait("return !document.querySelector(arguments[0])", css, timeout=timeout, what=f"no {css}")

    def click(self, css, timeout=20):
        self.wait(CLICK, css, timeout=timeout, what=f"to click {css}")

    def button(self, text, scope=None, timeout=20):
        self.wait(CLICK_BUTTON, text, scope, timeout=timeout, what=f"the button {text}")

    def has_button(self, text, scope=None):
        return self.driver.execute(
            "const [t, s] = arguments; const r = s ? document.querySelector(s) : document;"
            " return !!r && [...r.querySelectorAll('button')].some((b) => b.textContent.trim() === t && !b.disabled)",
            text, scope)

    def text(self, css):
        return self.driver.execute(TEXT, css)

    def type(self, css, text):
        self.wait_for(css)
        self.driver.type_text(css, text)

    def press(self, key):
        self.driver._session("POST", "/actions", {"actions": [{"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": key}, {"type": "keyUp", "value": key}]}]})

    def drag(self, css, start, end):
        element = {WebDriver.ELEMENT: self.driver.find(css)}
        moves = [{"type": "pointerMove", "origin": element, "x": start[0], "y": start[1]},
                 {"type": "pointerDown", "button": 0}]
        for step in range(1, 9):
            x = start[0] + (end[0] - start[0]) * step // 8
            y = start[1] + (end[1] - start[1]) * step // 8
            moves.append({"type": "pointerMove", "origin": element, "x": x, "y": y, "duration": 20})
        moves.append({"type": "pointerUp", "button": 0})
        self.driver._session("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": moves}]})

    def toast(self, text, timeout=15):
        self.wait("const t = document.querySelector('.toast'); return !!t && t.textContent.includes(arguments[0])",
                  text, timeout=timeout, what=f"the toast {text}")

    def stored(self, store="sessions"):
        result = self.driver.execute_async(STORED_SESSIONS, store)
        assert not isinstance(result, dict), result
        return result

    def storage(self):
        return self.driver.execute(
            "return Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)]))")

    def sign_in_with(self, account):
        """Seeds an account signed up at the service, as a sign-in would leave it, reloads, and
        waits for the instrument list (the starters choose from it)."""
        self.driver.execute("localStorage.setItem('kobrel-token', arguments[0]);"
                            "localStorage.setItem('kobrel-user', arguments[1]); location.reload();",
                            account["token"], json.dumps(account["user"], ensure_ascii=False))
        self.wait_for("main.dashboard")
        self.wait("return /^联网行情 \\d+ 只$/.test(document.querySelector('.data-badge')?.textContent.trim() ?? '')",
                  what="the instrument list")

    def metric(self, label):
        return self.driver.execute(METRIC, label)

    def no_save_refused(self):
        assert not self.driver.execute("return !!document.querySelector('.save-failure-notice')")


def sign_up_at(service, name="学员"):
    email = f"journey-{os.getpid()}-{time.time_ns()}@example.com"
    return service.call("/api/auth/signup", {"email": email, "password": PASSWORD, "name": name})


def open_daily_training(program, screen=".training-screen .chart-shell"):
    """Opens the first stored daily training from the dashboard's records."""
    program.button("双盲训练", ".record-category-tabs")
    program.wait_for(".record-row[data-session-id]")
    program.driver.execute("""
const row = document.querySelector('.record-row[data-session-id]');
const resume = [...row.querySelectorAll('button')].find((b) => b.textContent.trim() === '继续');
(resume ?? row).click();""")
    try:
        program.wait_for(screen)
    except AssertionError:
        print("the page shows:", program.driver.execute("return document.body.innerText.slice(0, 400)"))
        raise


def bar_label(program):
    return program.text(".blind-symbol span")


def start_daily_training(program):
    """The setup pane's training as it stands, from the dashboard."""
    program.button("开始训练", ".setup-pane")
    program.wait_for(".training-screen .chart-shell", timeout=60)


def step_daily(program, times):
    for _ in range(times):
        before = bar_label(program)
        program.press(" ")
        program.wait("return document.querySelector('.blind-symbol span')?.textContent !== arguments[0]",
                     before, what="the next bar")


def case_newcomer(program, service):
    program.start()
    program.wait_for(".auth-gate .auth-gate-submit")
    program.button("注册", ".auth-gate-tabs")
    program.wait("return [...document.querySelectorAll('.auth-method-tabs button.active')]"
                 ".some((b) => b.textContent.includes('邮箱密码'))", what="e-mail sign-up")
    email = f"newcomer-{os.getpid()}@example.com"
    program.type("input[autocomplete=nickname]", "新学员")
    program.type("input[autocomplete=username]", email)
    program.type("input[autocomplete=new-password]", PASSWORD)
    program.click(".auth-consent input")
    program.click(".auth-gate-submit")
    program.wait_for("main.dashboard")
    token = program.storage()["kobrel-token"]

    # The dashboard has the stand-in's instrument list.
    count = len(service.call("/api/market/instruments", token=token)["items"])
    program.click(".settings-button")
    program.wait("return [...document.querySelectorAll('.profile-info span')].some((s) => s.textContent === arguments[0])",
                 f"联网行情 {count} 只", what="the instrument count")
    program.click(".dashboard-footer")

    # A double-blind training: steps, an order each way, a drawing, a minute period and back.
    start_daily_training(program)
    step_daily(program, 3)
    program.button("买入 100 股")
    program.toast("委托已成交")
    step_daily(program, 1)
    program.button("卖出")
    program.button("卖出 100 股")
    program.toast("委托已成交")
    program.click("[title='趋势线']")
    program.drag("canvas.market-canvas", (-200, -120), (100, -20))
    program.button("5分", ".period-tabs")
    program.wait_for(".chart-shell[data-period='minute5']:not([data-pending-period])", timeout=90)
    program.button("日线", ".period-tabs")
    program.wait_for(".chart-shell[data-period='day']:not([data-pending-period])")
    step_daily(program, 1)
    label = bar_label(program)
    trades = program.driver.execute("return document.querySelectorAll('.trade-list > div:not(.trade-list-head)').length")
    assert trades == 2, trades
    wait_until(lambda: len((program.stored() or [{}])[0].get("annotations", [])) == 1, timeout=10,
               what="the drawing to be stored")

    # The window is closed at once; the next start has everything.
    program.restart()
    program.wait_for("main.dashboard")
    open_daily_training(program)
    assert bar_label(program) == label, (bar_label(program), label)
    assert program.driver.execute(
        "return document.querySelectorAll('.trade-list > div:not(.trade-list-head)').length") == trades
    [stored] = program.stored()
    assert len(stored["trades"]) == 2 and len(stored["annotations"]) == 1, stored["annotations"]

    # Finishing shows the result, and the records and analytics have it.
    program.button("结束交易")
    program.wait_for(".summary-modal")
    result = program.text(".summary-modal > strong")
    program.click(".summary-modal button")
    program.click(".back-button")
    program.wait_for("main.dashboard")
    program.wait("return [...document.querySelectorAll('.record-row[data-session-id]')].some((r) => r.textContent.includes('已结束'))",
                 what="the finished record")
    average = program.driver.execute(
        "return [...document.querySelectorAll('.stats-rail span')].find((s) => s.textContent.includes('平均收益率'))?.querySelector('b')?.textContent")
    # As numbers: a loss too small to show reads "-0.00%" in the records, whatever the summary writes.
    assert average and float(re.sub(r"[^0-9.+-]", "", average)) == float(re.sub(r"[^0-9.+-]", "", result)), (average, result)
    program.no_save_refused()
    return {"password": PASSWORD, "token": token}


def open_intraday_training(program, tab, title):
    program.button(tab, ".record-category-tabs")
    program.click(f".record-item[title='{title}']")
    program.wait_for("main.intraday-screen")


def step_minutes(program, times):
    for _ in range(times):
        before = program.metric("当前时间")
        program.press(" ")
        wait_until(lambda: program.metric("当前时间") != before, timeout=10, what="the next minute")


def settled(program):
    first = program.stored("intradaySessions")
    quiet_period(1.2)
    second = program.stored("intradaySessions")
    return second[0] if first == second and second else None


def finish_all_days(program):
    for _ in range(40):
        if program.has_button("查看总复盘"):
            program.button("查看总复盘")
            return
        if program.has_button("下一交易日"):
            program.button("下一交易日")
        else:
            program.button("结束今日")
        time.sleep(0.2)
    raise AssertionError("the training did not come to its end")


def case_intraday_restart(program, service):
    account = sign_up_at(service)
    program.start()
    program.sign_in_with(account)
    program.start_intraday_training(5)
    step_minutes(program, 5)
    program.button("买入 100 股")
    program.toast("委托已按当前分时收盘价成交")
    program.button("结束今日")
    program.toast("今日训练已结束")
    program.button("下一交易日")
    step_minutes(program, 3)
    program.press("s")
    program.button("卖出 100 股")
    program.toast("委托已按当前分时收盘价成交")
    step_minutes(program, 2)
    minute = program.metric("当前时间")
    # What the program has stored by now (a step's save may still be coalescing: the restart
    # below closes the window at once all the same).
    before = wait_until(lambda: settled(program), timeout=10, what="the stored session to settle")

    program.restart()
    program.wait_for("main.dashboard")
    open_intraday_training(program, "分时训练", "继续分时训练")
    assert program.metric("当前时间") == minute, (program.metric("当前时间"), minute)
    [after] = program.stored("intradaySessions")
    for field in ("currentDayIndex", "currentBarIndex", "longQuantity", "cash", "todayBoughtQuantity"):
        assert after[field] == before[field], (field, after[field], before[field])

    finish_all_days(program)
    program.wait_for("main.dashboard")
    [done] = program.stored("intradaySessions")
    assert done["status"] == "completed", done["status"]
    assert len(done["daySummaries"]) == 5, done["daySummaries"]
    program.no_save_refused()
    return {"password": PASSWORD, "token": account["token"]}


def case_limit_up(program, service):
    account = sign_up_at(service)
    program.start()
    program.sign_in_with(account)
    program.button("新建涨停板训练")
    program.button("3天", "[role=dialog]")
    program.button("开始涨停板训练", "[role=dialog]")
    program.wait_for("main.intraday-screen", timeout=180)
    pattern = program.metric("训练形态")
    assert pattern in ("首板", "连板", "炸板"), pattern
    limit = program.metric("涨停价格")
    [session] = program.stored("intradaySessions")
    # The price shows for the 10 % and 20 % boards; the 30 % board of the Beijing market has none.
    if session["instrumentCode"][0] in "489":
        assert limit == "", limit
    else:
        assert re.fullmatch(r"\d+\.\d{2}", limit or ""), limit
    assert program.metric("盘中状态") in ("封板", "已开板", "未触板")
    program.button("结束今日")
    program.toast("今日训练已结束")
    program.restart()
    program.wait_for("main.dashboard")
    open_intraday_training(program, "涨停板训练", "继续涨停板训练")
    finish_all_days(program)
    program.wait_for("main.dashboard")
    [done] = program.stored("intradaySessions")
    assert done["status"] == "completed" and done["config"]["trainingKind"] == "limit-up", done["status"]
    return {"password": PASSWORD, "token": account["token"]}


def case_service_stops(program, service):
    account = sign_up_at(service)
    program.start()
    program.sign_in_with(account)
    start_daily_training(program)
    step_daily(program, 2)
    program.button("买入 100 股")
    program.toast("委托已成交")
    program.click(".back-button")
    program.wait_for("main.dashboard")
    idle(program)
    [before] = program.stored()

    # The service goes away while the dashboard is open; the program starts again without it.
    service.stop()
    program.restart()
    program.wait_for("main.dashboard")
    program.click(".settings-button")
    program.wait("return [...document.querySelectorAll('.profile-info span')].some((s) => s.textContent.startsWith('网络连接失败'))",
                 what="the list status to show the failure")
    assert json.loads(program.storage()["kobrel-user"])["email"] == account["user"]["email"]
    [kept] = program.stored()
    assert kept == before

    # Back again: the next request works.
    service.start()
    program.restart()
    program.wait_for("main.dashboard")
    program.click(".settings-button")
    program.wait("return [...document.querySelectorAll('.profile-info span')].some((s) => /^联网行情 \\d+ 只$/.test(s.textContent))",
                 what="the list after the service came back")
    return {"password": PASSWORD, "token": account["token"]}


def idle(program):
    """Waits out the program's coalescing of saves (at most one a second)."""
    quiet_period(1.5)


CORRUPT_DOCUMENT = REQUEST + """
const done = arguments[arguments.length - 1];
(async () => {
  const db = await request(indexedDB.open('kobrel-state'));
  const tx = db.transaction('document', 'readwrite');
  tx.objectStore('document').put('{"rest":{"summaries":[', 'document');
  await new Promise((resolve) => { tx.oncomplete = resolve; });
  db.close();
  return true;
})().then(done, (error) => done(String(error)));
"""

# A screen that fails while it renders. The load mends every damaged record it knows of, so the
# failure is brought about in the page itself: figures are written with toFixed as screens render.
# The reload of "清理旧缓存" starts the page afresh, without it.
BREAK_RENDERING = """
Number.prototype.toFixed = function () { throw new Error('a figure that cannot be written'); };
return true;
"""


def case_corrupt_and_clear(program, service):
    account = sign_up_at(service)
    program.start()
    program.sign_in_with(account)
    start_daily_training(program)
    step_daily(program, 2)
    program.click(".back-button")
    program.wait_for("main.dashboard")
    [session] = program.stored()

    # An unreadable document record is kept aside; the sessions come back from their own records.
    # Damaged only once the program is idle: a save it still has coming would write a sound record
    # over the damage.
    idle(program)
    assert program.driver.execute_async(CORRUPT_DOCUMENT) is True
    program.restart()
    program.wait_for("main.dashboard")
    stored = program.storage()
    assert stored.get("marvane-state-v1-unreadable-document") == '{"rest":{"summaries":[', stored.keys()
    assert [s["id"] for s in program.stored()] == [session["id"]]

    # A screen that fails while it renders ends in the error screen, and "清理旧缓存" empties what
    # the program keeps on the machine, and nothing that belongs elsewhere.
    idle(program)
    assert program.driver.execute(BREAK_RENDERING) is True
    open_daily_training(program, ".app-error-screen")
    assert program.storage().get("marvane-last-error", "").count("\n") >= 1
    program.button("清理旧缓存")
    program.wait_for(".auth-gate", timeout=30)
    assert program.storage() == {} or set(program.storage()) <= {"kobrel-remember-password"}, program.storage()
    assert program.stored() == []
    # The account lives at the service, not on the machine: signing in again works.
    assert service.call("/api/auth/login", {"email": account["user"]["email"], "password": PASSWORD})["token"]
    return {"password": PASSWORD, "token": account["token"]}


CASES = cases_in(globals())


def assert_no_secrets(paths, secrets):
    for path in paths:
        with open(path, "rb") as log:
            content = log.read()
        for name, value in secrets.items():
            assert value and value.encode() not in content, f"the {name} appears in {path}"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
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
            with WebDriver(session.env, options.webdriver, log_path=host_log) as driver:
                secrets = CASES[options.case](Program(driver, session, options), service)
        finally:
            service.close()
        assert_no_secrets([service_log, host_log], secrets)
    print(f"{options.case}: ok")


if __name__ == "__main__":
    run_in_private_network(lambda: run_in_private_session(main))
