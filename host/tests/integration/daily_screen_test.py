"""The daily training screen in the real host at its smallest window, 1024 x 650: the chart column,
the side panel and every header control fit. The page is given a signed-in account and a stored
training with its bars (as the document keeps imported bars), so no training service is needed.

Run one case: daily_screen_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""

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


def open_stored_training(driver, document):
    """Seeds a signed-in account and `document`, then opens its daily training from the dashboard."""
    driver.wait_for_script("return document.readyState === 'complete'", what="the entry page")
    # The first start (nobody signed in) moves its empty document into the database while it
    # loads; seeding after that keeps the seeded document out of that move.
    driver.wait_for_script("const r = document.getElementById('root');"
                           " return !!r && r.childElementCount > 0 && !document.querySelector('.loading-screen')",
                           timeout=30, what="the first start to settle")
    driver.execute("""
localStorage.setItem('kobrel-token', 'host-layout-token');
localStorage.setItem('kobrel-user', JSON.stringify({ name: '学员', email: 'host-layout@example.com' }));
localStorage.setItem('marvane-state-v1', arguments[0]);""", json.dumps(document, ensure_ascii=False))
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


def resize(driver, session, width, height):
    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["xdotool", "windowsize", "--sync", window["id"], str(width), str(height)],
                   env=session.env, check=True)
    size = wait_until(lambda: (lambda s: s if s == [width, height] else None)(driver.execute("return [innerWidth, innerHeight]")),
                      what=f"the page at {width} x {height}")
    assert size == [width, height], size


def save_screenshot(session, name):
    """The program's window as the X server shows it: WebKitWebDriver's own screenshot does not
    always answer under Xvfb once the window has been resized."""
    folder = os.environ.get("KOBREL_IT_SCREENSHOTS") or tempfile.gettempdir()
    path = os.path.join(folder, name)
    window = session.wait_for_windows("Kobrel")[0]
    subprocess.run(["import", "-window", window["id"], path], env=session.env, check=True)
    print(f"screenshot: {path}")


def case_layout_1024(driver, session, options):
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    open_stored_training(driver, stored_document())

    resize(driver, session, 1024, 650)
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
    save_screenshot(session, "kobrel-daily-host-1024x650.png")


# The chart's white texts in the default colours: where their ink lies on the canvas (CSS pixels),
# the grid's top price in the strip right of the plot, anything white under the moving-average
# legend, and the high's text near its bar.
CHART_TEXTS = """
const canvas = document.querySelector('.training-screen canvas.market-canvas');
const ratio = canvas.width / canvas.clientWidth;
const ctx = canvas.getContext('2d');
const white = (left, top, right, bottom) => {
  const [x0, y0] = [Math.max(0, Math.floor(left * ratio)), Math.max(0, Math.floor(top * ratio))];
  const [x1, y1] = [Math.min(canvas.width, Math.ceil(right * ratio)), Math.min(canvas.height, Math.ceil(bottom * ratio))];
  if (x1 <= x0 || y1 <= y0) return null;
  const data = ctx.getImageData(x0, y0, x1 - x0, y1 - y0).data;
  let box = null;
  for (let y = 0; y < y1 - y0; y += 1) for (let x = 0; x < x1 - x0; x += 1) {
    const at = (y * (x1 - x0) + x) * 4;
    if (data[at] < 215 || data[at + 1] < 215 || data[at + 2] < 215) continue;
    const [px, py] = [(x0 + x) / ratio, (y0 + y) / ratio];
    box = box === null ? [px, py, px, py] : [Math.min(box[0], px), Math.min(box[1], py), Math.max(box[2], px), Math.max(box[3], py)];
  }
  return box;
};
const width = canvas.clientWidth;
const plotWidth = Math.max(300, width - 67);
const origin = canvas.getBoundingClientRect();
const legend = document.querySelector('.training-screen .ma-legend').getBoundingClientRect();
const barX = (arguments[0] + 0.5) * plotWidth / arguments[1];
return {
  topPrice: white(plotWidth, 0, width, 40),
  underLegend: white(legend.left - origin.left, legend.top - origin.top, legend.right - origin.left, legend.bottom - origin.top),
  high: white(barX - 90, 0, barX + 90, 80),
  legendSpan: [legend.left - origin.left, legend.right - origin.left], barX,
};"""

VISIBLE = 115
SPIKE = 21


def spiked_document():
    """The stored training with one bar (the 22nd of the view) far above the rest, under the
    moving-average legend."""
    document = stored_document()
    bars = document["importedBars"][CODE]
    current = document["sessions"][0]["currentIndex"]
    first = current - VISIBLE + 1
    top = max(bar["high"] for bar in bars[first:current + 1])
    bars[first + SPIKE]["high"] = round(top * 1.12, 2)
    return document


def case_labels(driver, session, options):
    """In the real window the chart's top price lies wholly inside the canvas and the high of the
    view is never written under the moving-average legend, at the three window sizes."""
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    open_stored_training(driver, spiked_document())
    for width, height in [(1024, 650), (1440, 860), (1920, 1080)]:
        resize(driver, session, width, height)
        texts = wait_until(lambda: (lambda t: t if t["topPrice"] is not None else None)(driver.execute(CHART_TEXTS, SPIKE, VISIBLE)),
                           what="the chart drawn")
        where = f"at {width} x {height}"
        assert texts["topPrice"][1] >= 1, f"{where} the top price runs off the canvas's top edge: {texts}"
        assert texts["legendSpan"][0] < texts["barX"] - 58 < texts["legendSpan"][1], f"{where} the high is not under the legend: {texts}"
        assert texts["high"] is not None, f"{where} the high of the view is not drawn: {texts}"
        assert texts["underLegend"] is None, f"{where} a text is written under the legend: {texts}"
        save_screenshot(session, f"kobrel-daily-host-labels-{width}x{height}.png")


CASES = cases_in(globals())


def main():
    run_window_case(CASES, environment={"LANG": "C.UTF-8", "LC_ALL": "C.UTF-8", "LANGUAGE": ""})


if __name__ == "__main__":
    # A network of its own: nothing another test (or the developer) runs on the front end's
    # built-in service address can answer this program.
    run_in_private_network(lambda: run_in_private_session(main))
