"""The intraday training screen in the real host at the window's minimum size, 1024 x 650: the
header's columns, the chart rows with and without the KDJ panel, the side column, and a minute step.

The page gets a signed-in account and a stored intraday training before the app starts; the
training carries its own minute bars, so no service needs to answer.

Run one case: intraday_screen_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""

import base64
import json
import os
import subprocess
import tempfile

from case_runner import cases_in, run_window_case
from program_session import run_in_private_network
from x_session import quiet_period, run_in_private_session

PAGE = "kobrel://localhost/index.html"
WIDTH, HEIGHT = 1024, 650


def minute_times():
    times = [(9, 30 + m) if m < 30 else (10 + (m - 30) // 60, (m - 30) % 60) for m in range(121)]
    times += [(13 + (m + 1) // 60, (m + 1) % 60) for m in range(120)]
    return [f"{h:02d}:{m:02d}" for h, m in times]


def stored_training():
    days = ["2026-03-02", "2026-03-03", "2026-03-04"]
    minutes = []
    for d, day in enumerate(days):
        for i, time in enumerate(minute_times()):
            close = round(10 + d * 0.1 + 0.2 * ((i % 40) - 20) / 20, 2)
            minutes.append({"date": f"{day} {time}", "open": close, "high": close + 0.01,
                            "low": close - 0.01, "close": close, "volume": 1000 + i})
    reference = [{"date": f"2026-02-{day:02d}", "open": 10, "high": 10.1, "low": 9.9,
                  "close": 10, "volume": 100000} for day in range(2, 28)]
    config = {"instrumentMode": "specified", "instrumentCode": "600000", "dateMode": "random",
              "trainingDays": 3, "initialCash": 1000000, "initialPositionValue": 0,
              "allowT0": False, "commissionRate": 0.00025, "minCommission": 5,
              "stampDutyRate": 0.0005, "hideDate": True, "hideInstrument": True,
              "positionMode": "free"}
    session = {"id": "host-intraday-1", "instrumentCode": "600000", "config": config,
               "minuteBars": minutes, "dailyReferenceBars": reference, "tradingDates": days,
               "currentDayIndex": 0, "currentBarIndex": 0, "cash": 1000000, "longQuantity": 0,
               "longAveragePrice": 0, "todayBoughtQuantity": 0, "initialQuantity": 0,
               "initialPositionPrice": 10, "initialCashAfterPosition": 1000000,
               "dayStartEquity": 1000000, "trades": [], "daySummaries": [], "status": "active",
               "createdAt": "2026-03-01T00:00:00.000Z", "updatedAt": "2026-03-01T00:00:00.000Z"}
    return {"sessions": [], "summaries": [], "intradaySessions": [session]}


# The placeholder dashboard offers a resume button; the records table resumes on a row click.
OPEN_TRAINING = """
const tabs = document.querySelector('.record-category-tabs');
const tab = tabs && [...tabs.querySelectorAll('button')].find((b) => b.textContent.trim() === '分时训练');
if (tab && !tab.classList.contains('active')) {
  tab.click();
  return false;
}
const row = document.querySelector('.record-item[title="继续分时训练"]');
const button = [...document.querySelectorAll('.record-item[data-intraday-session-id] button')]
  .find((b) => b.textContent.trim() === '继续');
(row ?? button)?.click();
return Boolean(row ?? button);
"""

MEASURE = """
const box = (e) => e.getBoundingClientRect();
const header = document.querySelector('.intraday-header');
const charts = document.querySelector('.intraday-charts');
return {
  inner: [window.innerWidth, window.innerHeight],
  screen: [box(document.querySelector('.intraday-screen')).width,
           box(document.querySelector('.intraday-screen')).height],
  columns: getComputedStyle(header).gridTemplateColumns.split(' ').map(parseFloat),
  chartHeight: box(charts).height,
  rows: [...charts.children].filter((c) => c.className.startsWith('securities-')).map((c) => box(c).height),
  side: box(document.querySelector('.intraday-sidebar')).width,
  time: document.querySelector('.intraday-metrics span b').textContent,
};
"""


def flexible_rows(height, tracks):
    """Rows minmax(min, f fr) as the grid lays them out: a row below its minimum is held there."""
    fixed = set()
    while True:
        leftover = height - sum(tracks[i][0] for i in fixed)
        flex = sum(f for i, (_, f) in enumerate(tracks) if i not in fixed)
        fr = leftover / flex
        small = [i for i, (low, f) in enumerate(tracks) if i not in fixed and f * fr < low]
        if not small:
            return [tracks[i][0] if i in fixed else tracks[i][1] * fr for i in range(len(tracks))]
        fixed.add(small[0])


def near(actual, expected, what, tolerance=1.0):
    assert abs(actual - expected) <= tolerance, f"{what}: {actual} instead of {expected}"


def save_screenshot(driver, name):
    folder = os.environ.get("KOBREL_SCREENSHOT_DIR", tempfile.gettempdir())
    data = driver._session("GET", "/screenshot")
    path = os.path.join(folder, name)
    with open(path, "wb") as out:
        out.write(base64.b64decode(data))
    print(f"screenshot: {path}")


def open_stored_training(driver):
    """Seeds a signed-in account and the stored training, then opens it from the dashboard."""
    driver.wait_for_script("return document.readyState === 'complete'", what="the entry page")
    assert driver.url() == PAGE, driver.url()
    # The first start (nobody signed in) writes its empty document while it loads; seeding only
    # after that has settled keeps the two writes from crossing.
    driver.wait_for_script("const r = document.getElementById('root');"
                           " return !!r && r.childElementCount > 0 && !document.querySelector('.loading-screen')",
                           timeout=30, what="the first start to settle")
    account = {"id": "host-test", "name": "学员", "email": "host@example.com", "phone": ""}
    driver.execute("""
localStorage.setItem('kobrel-token', 'host-test-token');
localStorage.setItem('kobrel-user', arguments[0]);
localStorage.setItem('marvane-state-v1', arguments[1]);
location.reload();""", json.dumps(account), json.dumps(stored_training()))
    try:
        driver.wait_for_script("return !!document.querySelector('.dashboard')", timeout=30,
                               what="the dashboard")
    except AssertionError:
        # A service answering on the built-in address would refuse the made-up token: the page
        # then shows the sign-in screen, which this says.
        print("the page shows:", driver.execute("return document.body.innerText.slice(0, 500)"))
        raise
    try:
        driver.wait_for_script(OPEN_TRAINING, timeout=20, what="the stored training's entry")
    except AssertionError:
        print("the dashboard shows:", driver.execute("return document.body.innerText.slice(0, 500)"))
        raise
    driver.wait_for_script("return !!document.querySelector('.intraday-screen')", timeout=20,
                           what="the intraday screen")


def case_minimum_window(driver, session, options):
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    open_stored_training(driver)

    driver._session("POST", "/window/rect", {"width": WIDTH, "height": HEIGHT})
    driver.wait_for_script(f"return window.innerWidth === {WIDTH} && window.innerHeight === {HEIGHT}",
                           what="the window at its minimum size")
    m = driver.execute(MEASURE)
    near(m["screen"][0], WIDTH, "screen width")
    near(m["screen"][1], HEIGHT, "screen height")
    for i, width in enumerate([70, 155, WIDTH - 70 - 155 - 180, 180]):
        near(m["columns"][i], width, f"header column {i + 1}")
    near(m["side"], 280, "side column")
    near(m["chartHeight"], HEIGHT - 58, "chart column")
    for i, row in enumerate(flexible_rows(m["chartHeight"], [(230, 1), (84, 0.28), (96, 0.34)])):
        near(m["rows"][i], row, f"row {i + 1} without KDJ")
    assert m["time"] == "09:30", m["time"]
    save_screenshot(driver, "kobrel-host-intraday-1024x650.png")

    driver.execute("""
document.querySelector('.intraday-indicator-add > button').click();""")
    driver.wait_for_script("return !!document.querySelector('.intraday-indicator-add > div button')",
                           what="the indicator menu")
    driver.execute("document.querySelector('.intraday-indicator-add > div button').click();")
    driver.wait_for_script("return !!document.querySelector('.intraday-charts.with-kdj .securities-kdj-panel')",
                           what="the KDJ panel")
    k = driver.execute(MEASURE)
    rows = flexible_rows(k["chartHeight"], [(250, 1), (82, 0.24), (92, 0.28), (92, 0.28)])
    for i, row in enumerate(rows):
        near(k["rows"][i], row, f"row {i + 1} with KDJ")

    # A minute step through the real button, in the real web view.
    driver.execute("document.querySelector('.intraday-playback button').click();")
    driver.wait_for_script("return document.querySelector('.intraday-metrics span b').textContent === '09:31'",
                           what="the next minute")
    save_screenshot(driver, "kobrel-host-intraday-1024x650-kdj.png")


def press_day_button(driver, session, clicks=1):
    """Clicks the day button with the real pointer, so it takes the focus as under a user's hand."""
    window = session.wait_for_windows("Kobrel")[0]
    origin = session._x(["xwininfo", "-id", window["id"]])
    left = int(origin.split("Absolute upper-left X:")[1].split()[0])
    top = int(origin.split("Absolute upper-left Y:")[1].split()[0])
    x, y = driver.execute("const r = document.querySelector('.intraday-finish-day, .intraday-next-day')"
                          ".getBoundingClientRect(); return [Math.round(r.left + r.width / 2), Math.round(r.top + r.height / 2)]")
    # From the corner first: a --sync move to where the pointer already is would wait for nothing.
    subprocess.run(["xdotool", "mousemove", "0", "0", "mousemove", "--sync", str(left + x), str(top + y),
                    "click", "--repeat", str(clicks), "--delay", "80", "1"], env=session.env, check=True)


def day_state(driver):
    return driver.execute("return [document.querySelector('.intraday-finish-day, .intraday-next-day').textContent,"
                          " document.querySelector('.intraday-title span').textContent]")


def case_space_and_the_day_button(driver, session, options):
    """In the real web view Space never presses the day button the pointer left focused, and a
    double click on it counts once."""
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    open_stored_training(driver)
    press_day_button(driver, session)
    driver.wait_for_script("return document.activeElement?.textContent === '下一交易日'",
                           what="the focused day button")
    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["xdotool", "windowfocus", "--sync", window["id"], "key", "space"],
                   env=session.env, check=True)
    quiet_period(0.5)
    assert day_state(driver) == ["下一交易日", "2026-03-02 · 第 1 / 3 天"], day_state(driver)

    press_day_button(driver, session)
    driver.wait_for_script("return document.querySelector('.intraday-finish-day')?.textContent === '结束今日'",
                           what="the next day")
    # Past the double-click time of the click that opened the day.
    quiet_period(1)
    press_day_button(driver, session, clicks=2)
    quiet_period(0.5)
    assert day_state(driver) == ["下一交易日", "2026-03-03 · 第 2 / 3 天"], day_state(driver)


CASES = cases_in(globals())


def main():
    run_window_case(CASES)


if __name__ == "__main__":
    # A network of its own: nothing another test (or the developer) runs on the front end's
    # built-in service address can answer this program.
    run_in_private_network(lambda: run_in_private_session(main))
