"""The trainee's records in the real host: a document far larger than the web view's local storage
holds (fifty five-day intraday and two hundred daily sessions) survives restarts with no save refused, and a document left in local storage by the earlier
layout moves into the browser database. Driven through WebKitWebDriver against the automation
build; no training service is needed, since the records load before anyone signs in.

Run one case: records_test.py CASE --host <kobrel-automation> --webdriver <WebKitWebDriver>
"""


from case_runner import cases_in, run_window_case
from page_test import close_like_a_user, open_page
from x_session import quiet_period, run_in_private_session

# Builds sessions of the sizes a trainee's records reach (five-day intraday sessions with all their
# minute and reference bars; 300-step daily sessions with trades, drawings and the equity curve)
# and instruments with Chinese names, which WebKit's local storage counts two bytes a character.
GENERATOR = """
const bar = (date, seed) => {
  const close = Math.round((10 + Math.sin(seed / 37) * 2) * 100) / 100;
  return { date, open: close, high: close + 0.02, low: close - 0.01, close, volume: 1000 + (seed * 7919) % 90000 };
};
const day = (n) => new Date(Date.UTC(2024, 0, 1 + n)).toISOString().slice(0, 10);
const minutes = [];
for (let m = 570; m <= 690; m++) minutes.push(m);
for (let m = 781; m <= 900; m++) minutes.push(m);
const time = (m) => String(Math.floor(m / 60)).padStart(2, '0') + ':' + String(m % 60).padStart(2, '0');
const config = { instrumentMode: 'random', dateMode: 'random', trainingDays: 5, initialCash: 1000000,
  initialPositionValue: 0, allowT0: false, commissionRate: 0.00025, minCommission: 5, stampDutyRate: 0.0005,
  hideDate: true, hideInstrument: true, positionMode: 'free' };
const code = (i) => String(600000 + i);
const intraday = (i) => {
  const tradingDates = [0, 1, 2, 3, 4].map((d) => day(400 + d));
  return { id: 'intraday-' + i, instrumentCode: code(i), config,
    minuteBars: tradingDates.flatMap((d, k) => minutes.map((m, j) => bar(d + ' ' + time(m), i + k * 241 + j))),
    dailyReferenceBars: Array.from({ length: 265 }, (_, d) => bar(day(140 + d), i + d)),
    tradingDates, currentDayIndex: 0, currentBarIndex: 80, cash: 990000, longQuantity: 1000,
    longAveragePrice: 10, todayBoughtQuantity: 1000, initialQuantity: 0, initialPositionPrice: 10,
    initialCashAfterPosition: 1000000, dayStartEquity: 1000000,
    trades: [{ id: 't' + i, sessionId: 'intraday-' + i, barIndex: 80, date: tradingDates[0] + ' 10:51',
      action: 'BUY', price: 10, quantity: 1000, fee: 5, realizedPnl: 0 }],
    daySummaries: [], status: 'active', createdAt: '2026-01-05T00:00:00.000Z', updatedAt: '2026-01-05T00:00:00.000Z' };
};
const daily = (i) => ({ id: 'daily-' + i, instrumentCode: code(i),
  config: { ...config, trainingDays: 300, historyDays: 220, allowShort: false },
  historyStartDate: day(0), startIndex: 220, currentIndex: 519, endIndex: 520, cash: 1000000,
  position: { longQuantity: 0, longAveragePrice: 0, todayLongQuantity: 0, shortQuantity: 0, shortAveragePrice: 0 },
  trades: Array.from({ length: 12 }, (_, t) => ({ id: 'd' + i + '-' + t, sessionId: 'daily-' + i, barIndex: 220 + t * 25,
    date: day(220 + t * 25), action: t % 2 ? 'SELL' : 'BUY', price: 10, quantity: 1000, fee: 5, realizedPnl: 0 })),
  annotations: [{ id: 'a' + i, sessionId: 'daily-' + i, type: 'trend', color: '#f0d34f',
    points: [{ barIndex: 480, price: 9.5 }, { barIndex: 515, price: 11 }], createdAt: '2026-01-05T00:00:00.000Z' }],
  equityCurve: Array.from({ length: 300 }, (_, s) => ({ barIndex: 220 + s, date: day(220 + s),
    equity: 1000000 + s * 13.37, returnRate: s * 0.0013 })),
  status: 'active', createdAt: '2026-01-05T00:00:00.000Z', updatedAt: '2026-01-05T00:00:00.000Z' });
const instruments = (count) => Array.from({ length: count }, (_, i) => ({ code: code(i),
  name: '训练样本股份' + i + '号', market: 'SH', industry: '银行与保险', listedDate: '2010-01-01', status: 'listed' }));
"""

REQUEST = """
const request = (r) => new Promise((resolve, reject) => { r.onsuccess = () => resolve(r.result); r.onerror = () => reject(r.error); });
"""

SEED_DATABASE = GENERATOR + REQUEST + """
const [intradayCount, dailyCount, done] = arguments;
(async () => {
  const db = await request(indexedDB.open('kobrel-state'));
  const tx = db.transaction(['document', 'sessions', 'intradaySessions'], 'readwrite');
  const sessions = Array.from({ length: dailyCount }, (_, i) => daily(intradayCount + i));
  const intradaySessions = Array.from({ length: intradayCount }, (_, i) => intraday(i));
  let characters = 0;
  for (const s of sessions) { const text = JSON.stringify(s); characters += text.length; tx.objectStore('sessions').put(text, s.id); }
  for (const s of intradaySessions) { const text = JSON.stringify(s); characters += text.length; tx.objectStore('intradaySessions').put(text, s.id); }
  const rest = { summaries: [], importedInstruments: instruments(intradayCount + dailyCount), importedBars: {},
    chartSettingsVersion: 2, themeSettingsVersion: 2 };
  tx.objectStore('document').put(JSON.stringify({ rest, sessionKeys: sessions.map((s) => s.id),
    intradayKeys: intradaySessions.map((s) => s.id) }), 'document');
  await new Promise((resolve, reject) => { tx.oncomplete = resolve; tx.onerror = () => reject(tx.error); tx.onabort = () => reject(tx.error); });
  db.close();
  return { characters };
})().then(done, (error) => done({ error: String(error) }));
"""

REPORT = REQUEST + """
const done = arguments[arguments.length - 1];
(async () => {
  const db = await request(indexedDB.open('kobrel-state'));
  const tx = db.transaction(['document', 'sessions', 'intradaySessions'], 'readonly');
  const stored = await request(tx.objectStore('document').get('document'));
  const meta = typeof stored === 'string' ? JSON.parse(stored) : stored;
  const sessions = await request(tx.objectStore('sessions').count());
  const intraday = await request(tx.objectStore('intradaySessions').count());
  db.close();
  return { sessionKeys: meta ? meta.sessionKeys : null, intradayKeys: meta ? meta.intradayKeys : null,
    names: meta ? meta.rest.importedInstruments.slice(0, 1).map((i) => i.name) : [], sessions, intraday,
    legacy: localStorage.getItem('marvane-state-v1') !== null,
    notice: !!document.querySelector('.save-failure-notice') };
})().then(done, (error) => done({ error: String(error) }));
"""

# Answers once the program has written the database's first records (its clock among them). Until
# then its start may still be under way, and its first write would be planned against the empty
# database it read, over whatever a seed put there behind its back.
FIRST_WRITE = REQUEST + """
const done = arguments[arguments.length - 1];
(async () => {
  for (;;) {
    const db = await request(indexedDB.open('kobrel-state'));
    const clock = await request(db.transaction('document', 'readonly').objectStore('document').get('clock'));
    db.close();
    if (clock !== undefined) return true;
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
})().then(done, (error) => done(String(error)));
"""

# Clears the database (the app's own connection closes itself on the version change) and leaves a
# document of the earlier layout in local storage, as an earlier version of the program did.
SEED_EARLIER_LAYOUT = GENERATOR + """
const [dailyCount, done] = arguments;
const sessions = Array.from({ length: dailyCount }, (_, i) => daily(i));
const text = JSON.stringify({ sessions, summaries: [], intradaySessions: [intraday(0)],
  importedInstruments: instruments(dailyCount), importedBars: {}, lastSessionId: sessions[dailyCount - 1].id });
const deletion = indexedDB.deleteDatabase('kobrel-state');
deletion.onsuccess = () => { localStorage.setItem('marvane-state-v1', text);
  done({ characters: text.length, ids: sessions.map((s) => s.id) }); };
deletion.onerror = () => done({ error: String(deletion.error) });
deletion.onblocked = () => done({ error: 'the deletion was blocked' });
"""


def open_program(driver, options):
    """Starts the program and waits until it has loaded its records and chosen a screen (with no
    service running that is the sign-in screen)."""
    open_page(driver, options)
    driver.set_script_timeout(120000)
    driver.wait_for_script(
        "return !!document.querySelector('.auth-gate, .dashboard') && !document.querySelector('.loading-screen')",
        timeout=60, what="the program to load its records")


def report(driver):
    result = driver.execute_async(REPORT)
    assert "error" not in result, result
    return result


def case_capacity_survives_restarts(driver, session, options):
    open_program(driver, options)
    assert driver.execute_async(FIRST_WRITE) is True
    seeded = driver.execute_async(SEED_DATABASE, 50, 200)
    assert "error" not in seeded, seeded
    # Far beyond the 2.6 M characters WebKit's local storage holds once a Chinese name is in it.
    assert seeded["characters"] > 10_000_000, seeded
    close_like_a_user(driver, session)

    open_program(driver, options)
    # The program writes the loaded document back at once; that write must not be refused.
    quiet_period(1.5)
    first = report(driver)
    assert not first["notice"], first
    close_like_a_user(driver, session)

    open_program(driver, options)
    again = report(driver)
    assert again["sessions"] == 200 and again["intraday"] == 50, again
    assert again["sessionKeys"] == [f"daily-{50 + i}" for i in range(200)], again["sessionKeys"][:3]
    assert again["intradayKeys"] == [f"intraday-{i}" for i in range(50)], again["intradayKeys"][:3]
    assert again["names"] == ["训练样本股份0号"], again["names"]
    assert not again["legacy"] and not again["notice"], again


def case_earlier_layout_moves(driver, session, options):
    open_program(driver, options)
    seeded = driver.execute_async(SEED_EARLIER_LAYOUT, 40)
    assert "error" not in seeded, seeded
    assert seeded["characters"] > 1_000_000, seeded
    close_like_a_user(driver, session)

    open_program(driver, options)
    driver.wait_for_script("return localStorage.getItem('marvane-state-v1') === null",
                           timeout=90, what="the local copy to be removed after the move")
    moved = report(driver)
    assert moved["sessionKeys"] == seeded["ids"], moved["sessionKeys"][:3]
    assert moved["sessions"] == 40 and moved["intraday"] == 1, moved
    close_like_a_user(driver, session)

    open_program(driver, options)
    kept = report(driver)
    assert kept["sessionKeys"] == seeded["ids"] and not kept["legacy"], kept


CASES = cases_in(globals())


def main():
    run_window_case(CASES)


if __name__ == "__main__":
    run_in_private_session(main)
