"""The intraday training screen in the real host at the window's minimum size, 1024 x 650: the
header's columns, the chart rows with and without the KDJ panel, the side column, and a minute step.

The page gets a signed-in account and a stored intraday training before the app starts; the
training carries its own minute bars, so no service needs to answer.

Run one case: intraday_screen_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""

import json
import math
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


def save_screenshot(session, name):
    """The program's window as the X server shows it: WebKitWebDriver's own screenshot does not
    always answer under Xvfb once the window has been resized."""
    folder = os.environ.get("KOBREL_SCREENSHOT_DIR") or tempfile.gettempdir()
    path = os.path.join(folder, name)
    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["import", "-window", window["id"], path], env=session.env, check=True)
    print(f"screenshot: {path}")


def open_stored_training(driver, document=None):
    """Seeds a signed-in account and the stored training (`document`, else the plain one), then
    opens it from the dashboard."""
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
location.reload();""", json.dumps(account), json.dumps(document or stored_training()))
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
    save_screenshot(session, "kobrel-host-intraday-1024x650.png")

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
    save_screenshot(session, "kobrel-host-intraday-1024x650-kdj.png")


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


def labelled_training():
    """A day that opens at the previous close (10.00), holds there for three minutes, then falls
    steadily: MACD stays below zero with the top of its scale just above the zero line, and the
    price and average lines start on the 10.00 level's texts. One minute trades far more than any."""
    days = ["2026-03-02", "2026-03-03", "2026-03-04"]
    minutes = []
    for d, day in enumerate(days):
        for i, time in enumerate(minute_times()):
            if d > 0:
                close = 10 + 0.05 * math.sin(i / 10)
            elif i < 3:
                close = 10
            elif i < 60:
                close = 10 - (i - 3) * 0.002
            else:
                close = 9.886 + 0.003 * math.sin(i / 5)
            close = round(close, 3)
            minutes.append({"date": f"{day} {time}", "open": close, "high": round(close + 0.005, 3),
                            "low": round(close - 0.005, 3), "close": close,
                            "volume": 9000 if i == 5 else 1000 + (i * 37) % 900})
    document = stored_training()
    session = document["intradaySessions"][0]
    session["minuteBars"] = minutes
    reference = session["dailyReferenceBars"]
    for n, bar in enumerate(reference[:-1]):
        close = round(10 + 0.6 * math.sin(n / 6), 3)
        bar.update(open=close, high=round(close + 0.12, 3), low=round(close - 0.12, 3), close=close)
    return document


PANEL_FAULTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "web", "e2e",
                            "intraday", "panel-faults.js")


def case_labels(driver, session, options):
    """In the real web view, with a buy on the third minute and MACD just below zero: at every
    window size, with and without KDJ, every panel's texts lie below its caption and apart, the
    bars and lines below the caption, the price levels' texts off the lines and the marker; and
    the daily chart's top price inside its canvas."""
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    open_stored_training(driver, labelled_training())
    step = "document.querySelector('.intraday-playback button').click();"
    for minute in ["09:31", "09:32"]:
        driver.execute(step)
        driver.wait_for_script(f"return document.querySelector('.intraday-metrics span b').textContent === '{minute}'",
                               what=f"the minute {minute}")
    driver.execute("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '买入 100 股').click();")
    driver.wait_for_script("return !!document.querySelector('.trade-marker')", what="the buy's marker")
    driver.execute(step * 38)
    driver.wait_for_script("return document.querySelector('.intraday-metrics span b').textContent === '10:10'",
                           what="ten past ten")
    with open(PANEL_FAULTS, encoding="utf-8") as script:
        faults_script = script.read() + "\nreturn intradayPanelFaults();"
    # The indicator menu's one entry flips the KDJ panel.
    toggle_kdj = """
const done = arguments[arguments.length - 1];
document.querySelector('.intraday-indicator-add > button').click();
setTimeout(() => { document.querySelector('.intraday-indicator-add > div button').click(); done(true); }, 50);"""
    for width, height in [(1024, 650), (1440, 860), (1920, 1080)]:
        driver._session("POST", "/window/rect", {"width": width, "height": height})
        driver.wait_for_script(f"return window.innerWidth === {width} && window.innerHeight === {height}",
                               what=f"the window at {width} x {height}")
        for kdj in [False, True]:
            if kdj:
                driver.execute_async(toggle_kdj)
                driver.wait_for_script("return !!document.querySelector('.securities-kdj-panel')", what="the KDJ panel")
            where = f"{width} x {height}{' with KDJ' if kdj else ''}"
            # Two frames, so what was laid out for the new size is what is measured.
            driver.execute_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true)));")
            panels = driver.execute(faults_script)
            assert any(panel["markers"] == 1 for panel in panels), f"{where}: the buy is not marked"
            faults = [f"{where}, {panel['panel']}: {fault}" for panel in panels
                      for kind in ("texts", "buried", "covered") for fault in panel[kind]]
            assert faults == [], "\n".join(faults)
            save_screenshot(session, f"kobrel-host-intraday-labels-{width}x{height}{'-kdj' if kdj else ''}.png")
        driver.execute_async(toggle_kdj)
        driver.wait_for_script("return !document.querySelector('.securities-kdj-panel')", what="the KDJ panel gone")
        driver.execute("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '日K参考').click();")
        driver.wait_for_script("return !!document.querySelector('.intraday-daily-reference-canvas .chart-shell')",
                               what="the daily reference chart")
        driver.execute_async("requestAnimationFrame(() => requestAnimationFrame(() => arguments[arguments.length - 1](true)));")
        top = driver.execute(TOP_PRICE_INK, ".intraday-daily-reference-canvas canvas.market-canvas")
        assert top is not None and top >= 1, f"{width} x {height}: the daily chart's top price runs off its top edge ({top})"
        save_screenshot(session, f"kobrel-host-intraday-labels-{width}x{height}-daily.png")
        driver.execute("[...document.querySelectorAll('button')].find((b) => b.textContent.trim() === '分时').click();")
        driver.wait_for_script("return !!document.querySelector('.securities-price-panel')", what="the minute tab")


# The top row of a chart's grid price's white ink in the strip right of the plot, in CSS pixels;
# null when nothing white is drawn there.
TOP_PRICE_INK = """
const canvas = document.querySelector(arguments[0]);
const ratio = canvas.width / canvas.clientWidth;
const plotWidth = Math.max(300, canvas.clientWidth - 67);
const x0 = Math.floor(plotWidth * ratio);
const data = canvas.getContext('2d').getImageData(x0, 0, canvas.width - x0, Math.ceil(40 * ratio)).data;
for (let i = 0; i < data.length; i += 4) {
  if (data[i] >= 215 && data[i + 1] >= 215 && data[i + 2] >= 215) return Math.floor(i / 4 / (canvas.width - x0)) / ratio;
}
return null;"""


CASES = cases_in(globals())


def main():
    run_window_case(CASES)


if __name__ == "__main__":
    # A network of its own: nothing another test (or the developer) runs on the front end's
    # built-in service address can answer this program.
    run_in_private_network(lambda: run_in_private_session(main))
