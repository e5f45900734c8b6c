"""The dashboard inside the real host at the window's minimum size: the grid columns follow the
narrow breakpoint and every entry-card button and record row can be reached, the records column
shows a scrollbar of its own, and the form's controls are drawn in the palette, not in the light
system theme. The front end talks to
the stand-in service on the address it was built for: the test starts one there in a network of its
own, signs a new account up, and seeds the account and a document of records into the page's storage
before the app reads them.

Run: dashboard_test.py --host <kobrel-automation> --webdriver <WebKitWebDriver> --service <kobrel-service>
       --api-base <address the front end was built for> [--screenshot FILE]
"""

import argparse
import os
import time

from program_session import StandInService, run_in_private_network
from webdriver_client import WebDriver
from x_session import XSession, run_in_private_session

PAGE = "kobrel://localhost/index.html"

MEASURE = """
const reachable = (element) => {
  element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const rect = element.getBoundingClientRect();
  const inside = rect.top >= 0 && rect.left >= 0 && rect.bottom <= innerHeight && rect.right <= innerWidth;
  const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
  return inside && hit !== null && (hit === element || element.contains(hit));
};
const grid = document.querySelector('.dashboard-grid');
return {
  viewport: [innerWidth, innerHeight],
  columns: getComputedStyle(grid).gridTemplateColumns.split(' ').map((w) => Math.round(parseFloat(w))),
  cards: [...document.querySelectorAll('.intraday-entry-card')].map((c) => Math.round(c.getBoundingClientRect().height)),
  buttons: [...document.querySelectorAll('.intraday-entry-actions button')].map((b) => [b.textContent.trim(), reachable(b)]),
  rows: [...document.querySelectorAll('.record-item')].map((r) => [r.dataset.sessionId, reachable(r)]),
  start: reachable(document.querySelector('.start-button')),
  historyBar: (() => { const pane = document.querySelector('.history-pane');
    return [pane.scrollHeight > pane.clientHeight, pane.offsetWidth - pane.clientWidth]; })(),
  radio: (() => { const box = document.querySelector('.setup-pane input[type=radio]:not(:checked)').getBoundingClientRect();
    return [Math.round(box.left + box.width / 2), Math.round(box.top + box.height / 2)]; })(),
};
"""


def sign_up(service):
    return service.call("/api/auth/signup", {
        "email": f"host-dashboard-{os.getpid()}-{time.time_ns()}@example.com",
        "password": "Host-Passw0rd", "name": "窗口学员"})


def daily_session(index):
    stamp = f"2026-02-{index + 1:02d}T08:00:00.000Z"
    return {"id": f"host-daily-{index}", "instrumentCode": f"{600000 + index}", "config": {},
            "startIndex": 220, "currentIndex": 230 + index, "endIndex": 519,
            "status": "completed" if index % 2 else "active", "createdAt": stamp, "updatedAt": stamp}


def intraday_session(index, limit_up):
    config = {"trainingKind": "limit-up", "limitUpPattern": "all"} if limit_up else {}
    bar = {"date": "2026-03-02 09:30", "open": 10, "high": 10, "low": 10, "close": 10, "volume": 100}
    return {"id": f"host-intraday-{index}", "instrumentCode": "000019", "config": config,
            "minuteBars": [bar], "dailyReferenceBars": [], "tradingDates": ["2026-03-02"],
            "trades": [], "daySummaries": [], "status": "completed" if limit_up else "active",
            "cash": 1000000, "currentDayIndex": 0, "currentBarIndex": 0,
            "createdAt": "2026-03-02T01:00:00.000Z", "updatedAt": "2026-03-02T02:00:00.000Z"}


def seeded_document():
    return {"sessions": [daily_session(i) for i in range(12)], "summaries": [],
            "intradaySessions": [intraday_session(0, False), intraday_session(1, True)]}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--host", required=True)
    parser.add_argument("--webdriver", required=True)
    parser.add_argument("--service", required=True)
    parser.add_argument("--api-base", required=True)
    parser.add_argument("--screenshot")
    options = parser.parse_args()
    with XSession() as session:
        service = StandInService(options.service, options.api_base, session.home)
        try:
            account = sign_up(service)
            with WebDriver(session.env, options.webdriver) as driver:
                check_dashboard(driver, session, account, options)
        finally:
            service.close()
    print("dashboard-at-minimum-size: ok")


def check_dashboard(driver, session, account, options):
    driver.start_session(options.host)
    driver.set_script_timeout(20000)
    driver.wait_for_script("return document.readyState === 'complete'", what="the entry page")
    assert driver.url() == PAGE, driver.url()
    driver.execute("""
localStorage.setItem('kobrel-token', arguments[0]);
localStorage.setItem('kobrel-user', JSON.stringify(arguments[1]));
localStorage.setItem('marvane-state-v1', JSON.stringify(arguments[2]));
location.reload();""", account["token"], account["user"], seeded_document())
    driver.wait_for_script("return document.querySelectorAll('.record-item').length === 9",
                           what="the dashboard with its records")
    driver.set_window_size(1024, 650)
    driver.wait_for_script("return innerWidth === 1024 && innerHeight === 650", what="the minimum size")
    driver.wait_for_script("return /联网行情 \\d+ 只/.test(document.querySelector('.data-badge').textContent)",
                           what="the instrument list")
    layout = driver.execute(MEASURE)
    if options.screenshot:
        with open(options.screenshot, "wb") as shot:
            shot.write(driver.screenshot_png())
    assert layout["columns"] == [704, 320], layout
    assert layout["cards"] == [86, 86], layout
    assert layout["start"], layout
    assert [label for label, _ in layout["buttons"]] == ["继续训练", "新建分时训练", "查看复盘", "新建涨停板训练"], layout
    assert all(reached for _, reached in layout["buttons"]), layout
    assert len(layout["rows"]) == 9 and all(reached for _, reached in layout["rows"]), layout
    # The web view's own bar overlays the pane only while it moves (and over any dialog opened
    # above it); the pane's own is always there and takes its room.
    assert layout["historyBar"] == [True, 8], layout["historyBar"]
    window = session.wait_for_windows("Kobrel")[0]
    origin = session._x(["xwininfo", "-id", window["id"]])
    left = int(origin.split("Absolute upper-left X:")[1].split()[0])
    top = int(origin.split("Absolute upper-left Y:")[1].split()[0])
    inside = session.pixel(left + layout["radio"][0], top + layout["radio"][1])
    assert max(inside) < 0x60, f"an unchosen radio button is drawn light: {inside}"


if __name__ == "__main__":
    # A network of its own: nothing another test (or the developer) runs on the front end's
    # built-in service address can answer this program.
    run_in_private_network(lambda: run_in_private_session(main))
