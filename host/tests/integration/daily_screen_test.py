"""The daily training screen in the real host at its smallest window, 1024 x 650: the chart column,
the side panel and every header control fit. The page is given a signed-in account and a stored
training with its bars (as the document keeps imported bars), so no training service is needed.

Run one case: daily_screen_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""

import base64
import datetime
import json
import math
import os
import subprocess
import tempfile

from case_runner import cases_in, run_window_case
from program_session import run_in_private_network
from x_session import run_in_private_session, wait_until

PAGE = "kobrel://localhost/index.html"
CODE = "600123"


def daily_bars(count):
    """A deterministic daily series, one bar a weekday from 2015-01-05."""
    bars = []
    day = datetime.date(2015, 1, 5)
    close = 12.0
    while len(bars) < count:
        if day.weekday() < 5:
            n = len(bars)
            open_ = close * (1 + 0.01 * math.sin(n / 3))
            close = max(1.0, open_ * (1 + 0.03 * math.sin(n / 7 + 1)))
            bars.append({"code": CODE, "date": day.isoformat(), "open": round(open_, 2),
                         "high": round(max(open_, close) * 1.012, 2),
                         "low": round(min(open_, close) * 0.988, 2), "close": round(close, 2),
                         "volume": 100000 + (n * 7919) % 900000})
        day += datetime.timedelta(days=1)
    return bars


def stored_document():
    bars = daily_bars(600)
    now = "2026-01-05T00:00:00.000Z"
    config = {"instrumentMode": "specified", "instrumentCode": CODE, "dateMode": "random",
              "trainingDays": 300, "historyDays": 220, "initialCash": 1000000,
              "commissionRate": 0.00025, "minCommission": 5, "stampDutyRate": 0.0005,
              "hideDate": True, "hideInstrument": True, "allowT0": False, "allowShort": True}
    session = {"id": "host-daily-1", "instrumentCode": CODE, "config": config,
               "historyStartDate": bars[0]["date"], "startIndex": 220, "currentIndex": 260,
               "endIndex": 520, "cash": 1000000,
               "position": {"longQuantity": 0, "longAveragePrice": 0, "todayLongQuantity": 0,
                            "shortQuantity": 0, "shortAveragePrice": 0},
               "trades": [], "annotations": [], "equityCurve": [], "status": "active",
               "createdAt": now, "updatedAt": now}
    return {"sessions": [session], "summaries": [], "intradaySessions": [],
            "importedInstruments": [{"code": CODE, "name": "样本股份", "market": "SH",
                                     "industry": "测试", "listedDate": bars[0]["date"],
                                     "status": "listed"}],
            "importedBars": {CODE: bars}, "lastSessionId": session["id"]}


def measure(driver):
    return driver.execute("""
const box = (e) => { const r = e.getBoundingClientRect();
  return { left: r.left, right: r.right, top: r.top, bottom: r.bottom, width: r.width, height: r.height }; };
const header = document.querySelector('.terminal-header');
const controls = [...header.querySelectorAll(':scope > *, .period-tabs button, .indicator-tabs button, .progress-wrap em')]
  .map((e) => ({ name: e.className + ' ' + e.textContent.trim(), ...box(e) }));
return { page: [innerWidth, innerHeight], header: box(header), chart: box(document.querySelector('.chart-area')),
         panel: box(document.querySelector('.trade-panel')), controls };""")


def case_layout_1024(driver, session, options):
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    driver.wait_for_script("return document.readyState === 'complete'", what="the entry page")
    # The first start (nobody signed in) moves its empty document into the database while it
    # loads; seeding after that keeps the seeded document out of that move.
    driver.wait_for_script("const r = document.getElementById('root');"
                           " return !!r && r.childElementCount > 0 && !document.querySelector('.loading-screen')",
                           timeout=30, what="the first start to settle")
    driver.execute("""
localStorage.setItem('kobrel-token', 'host-layout-token');
localStorage.setItem('kobrel-user', JSON.stringify({ name: '学员', email: 'host-layout@example.com' }));
localStorage.setItem('marvane-state-v1', arguments[0]);""", json.dumps(stored_document(), ensure_ascii=False))
    driver.execute("location.reload()")
    driver.wait_for_script("return !!document.querySelector('.record-row[data-session-id]')", timeout=30,
                           what="the stored training on the dashboard")
    # The record opens by its resume button where it has one, else by a click on the row.
    driver.execute("""
const row = document.querySelector('.record-row[data-session-id]');
const resume = [...row.querySelectorAll('button')].find((button) => button.textContent.trim() === '继续');
(resume ?? row).click();""")
    driver.wait_for_script("return !!document.querySelector('.training-screen .chart-shell')", timeout=30,
                           what="the daily screen")

    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["xdotool", "windowsize", "--sync", window["id"], "1024", "650"],
                   env=session.env, check=True)
    size = wait_until(lambda: (lambda s: s if s == [1024, 650] else None)(driver.execute("return [innerWidth, innerHeight]")),
                      what="the page at 1024 x 650")
    assert size == [1024, 650], size
    m = wait_until(lambda: (lambda v: v if abs(v["panel"]["width"] - 260) < 1 else None)(measure(driver)),
                   what="the narrow side panel")
    assert abs(m["chart"]["width"] - 764) < 1, m["chart"]
    assert abs(m["header"]["height"] - 43) < 0.5, m["header"]
    header = m["header"]
    for control in m["controls"]:
        inside = (control["left"] >= header["left"] - 0.5 and control["right"] <= header["right"] + 0.5
                  and control["top"] >= header["top"] - 0.5 and control["bottom"] <= header["bottom"] + 0.5)
        assert inside, f"{control['name']} lies outside the header: {control}"
    # The volume is grouped in the program's own locale, though the system's (a C locale here)
    # groups no digits.
    volume = driver.execute("return [...document.querySelectorAll('.quote-grid span')]"
                            ".find((cell) => cell.textContent.startsWith('总量')).querySelector('b').textContent")
    assert volume == f"{stored_document()['importedBars'][CODE][260]['volume']:,}", volume
    # Blind: the stored name and code are nowhere in the page.
    markup = driver.execute("return document.body.innerHTML")
    assert "样本股份" not in markup and CODE not in markup
    shot = driver._session("GET", "/screenshot")
    target = os.environ.get("KOBREL_IT_SCREENSHOTS") or tempfile.gettempdir()
    with open(os.path.join(target, "kobrel-daily-host-1024x650.png"), "wb") as picture:
        picture.write(base64.b64decode(shot))


CASES = cases_in(globals())


def main():
    run_window_case(CASES, environment={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""})


if __name__ == "__main__":
    # A network of its own: nothing another test (or the developer) runs on the front end's
    # built-in service address can answer this program.
    run_in_private_network(lambda: run_in_private_session(main))
