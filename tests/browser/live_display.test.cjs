// The live display as a screen left on: it comes back by itself after the
// server or the network went away (a "no data" sign meanwhile), loads itself
// again when the panel changed, dims with the panel lights and its own
// brightness, and in kiosk use hides the cursor, keeps the screen awake and
// goes full screen on the first touch.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { startServer, launchBrowser, script } = require('./live_server.cjs');

let browser;
let server;
let layout;

test.before(async () => {
  browser = await launchBrowser();
  server = await startServer();
  layout = await (await fetch(server.url + 'api/layout')).json();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

const view = (gauge) => layout.views.find((v) => v.gauge === gauge);

async function openPage(context, url) {
  const page = await context.newPage();
  await page.goto(url);
  await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
  return page;
}

// What the screen shows at page point (x, y): RGB of a screenshot pixel.
async function screenPixel(page, x, y) {
  const png = await page.screenshot({ clip: { x: Math.floor(x), y: Math.floor(y), width: 1, height: 1 } });
  return page.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
    const c = new OffscreenCanvas(1, 1);
    const g = c.getContext('2d');
    g.drawImage(bitmap, 0, 0);
    return Array.from(g.getImageData(0, 0, 1, 1).data.slice(0, 3));
  }, png.toString('base64'));
}
// RGB of a view's own picture (its canvas, before any dimming) at gauge pixel (gx, gy).
function picturePixel(page, v, gx, gy) {
  return page.evaluate(
    ([id, x, y]) => {
      const c = document.querySelector(`canvas[data-view="${id}"]`);
      return Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data.slice(0, 3));
    },
    [v.id, Math.floor(((gx + 0.5) * v.width) / v.gauge_width), Math.floor(((gy + 0.5) * v.height) / v.gauge_height)],
  );
}
// The battery bar's middle (amber while the battery is on) of window 1 at 1:1, on
// the screen and in its picture.
async function batteryBar(page) {
  const v = view('battery_switch');
  const gx = 12;
  const gy = 31;
  const screen = await screenPixel(page, v.x + ((gx + 0.5) * v.width) / v.gauge_width, v.y + ((gy + 0.5) * v.height) / v.gauge_height);
  return { screen, picture: await picturePixel(page, v, gx, gy) };
}
const isLit = ([r, g, b]) => r > 150 && g > 60 && b < 120;
async function waitBar(page, lit) {
  for (let i = 0; i < 100; ++i) {
    if (isLit(await picturePixel(page, view('battery_switch'), 12, 31)) === lit) return;
    await page.waitForTimeout(100);
  }
  assert.fail(`the battery bar did not go ${lit ? 'on' : 'off'}`);
}
function assertDimmed({ screen, picture }, factor, what) {
  for (let i = 0; i < 3; ++i)
    assert.ok(Math.abs(screen[i] - picture[i] * factor) <= 6, `${what}: screen ${screen} for picture ${picture} at ${factor}`);
}

const signShown = (page) => page.evaluate(() => [...document.querySelectorAll('.no-data')].filter((s) => s.offsetWidth > 0).length);
async function waitSign(page, shown, timeout = 20000) {
  await page.waitForFunction(
    (shown) => [...document.querySelectorAll('.no-data')].some((s) => s.offsetWidth > 0) === shown,
    shown,
    { timeout, polling: 100 },
  );
}

test('a page comes back by itself when its server restarts, and loads itself again when the panel changed', async () => {
  const own = await startServer();
  const context = await browser.newContext({ viewport: { width: 900, height: 500 } });
  const page = await openPage(context, own.url + 'window/1');
  assert.equal(await signShown(page), 0);
  const connects = await page.evaluate(() => window.livePanel.connects);

  // Stopped: the sign over the window, saying why, the pictures greyed under it.
  await own.stop();
  await waitSign(page, true, 10000);
  assert.equal(await signShown(page), 1);
  assert.match(await page.locator('.no-data').first().innerText(), /NO DATA[\s\S]*server/);
  const { screen } = await batteryBar(page);
  assert.ok(screen[0] + screen[1] + screen[2] > 60, `the sign is not black: ${screen}`);
  assert.ok(Math.abs(screen[0] - screen[2]) < 40, `the lit bar does not show amber under the sign: ${screen}`);

  // Back on the same port: the panel again, live.
  const again = await startServer([], { port: own.port });
  await waitSign(page, false);
  assert.ok((await page.evaluate(() => window.livePanel.connects)) > connects);
  await page.evaluate(() => (window.sameDocument = true));
  for (const on of [1, 0, 1]) {
    await script(again.url, [{ cmd: 'set', tokens: { '0x16c': on } }]);
    await waitBar(page, on === 1);
  }
  assert.equal(await page.evaluate(() => window.sameDocument), true, 'the page loaded itself again for the same panel');

  // A panel where the battery switch moved: the page loads itself again and
  // shows it at its new place.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'live-display-'));
  const repo = process.env.REPO || path.resolve(__dirname, '../..');
  fs.symlinkSync(path.join(repo, 'panels', 'states'), path.join(dir, 'states'));
  const ini = fs.readFileSync(path.join(repo, 'panels', 'default.ini'), 'utf8');
  const moved = ini.replace(/^(gauge\d+=battery_switch!VORTANE,\s*)\d+,\s*\d+/m, '$1600, 200');
  assert.notEqual(moved, ini);
  fs.writeFileSync(path.join(dir, 'default.ini'), moved);
  await again.stop();
  await waitSign(page, true, 10000);
  const third = await startServer(['--panel', path.join(dir, 'default.ini')], { port: own.port });
  await page.waitForFunction(() => window.sameDocument === undefined && window.livePanel && window.livePanel.ready, null, {
    timeout: 20000,
  });
  const newLayout = await (await fetch(third.url + 'api/layout')).json();
  const v = newLayout.views.find((x) => x.gauge === 'battery_switch');
  assert.deepEqual([v.x, v.y], [600, 200]);
  const box = await page.locator(`canvas[data-view="${v.id}"]`).boundingBox();
  assert.deepEqual([box.x, box.y], [600, 200]);
  assert.equal(await signShown(page), 0);
  await third.stop();
  fs.rmSync(dir, { recursive: true, force: true });
  await context.close();
});

test('a page whose network went away shows the sign and comes back with it', async () => {
  const context = await browser.newContext();
  const page = await openPage(context, server.url + 'window/1');
  await context.setOffline(true);
  await waitSign(page, true, 15000);
  await context.setOffline(false);
  await waitSign(page, false, 20000);
  await context.close();
});

test('the no-data sign covers every window while the page has no data, and other feeds can show it', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.route('**/api/events*', (route) => route.abort());
  await page.goto(server.url);
  await page.waitForFunction(() => window.livePanel && window.livePanel.noData);
  await waitSign(page, true);
  assert.equal(await signShown(page), layout.windows.length);
  // Over the window's own background, hatched, not black (a corner, clear of
  // the sign's text; the page may be dimmed with the panel lights).
  const w = await page.locator('.window').first().boundingBox();
  const p = await screenPixel(page, w.x + 6, w.y + 6);
  assert.ok(p[0] + p[1] + p[2] > 30, `sign over black: ${p}`);
  await page.unroute('**/api/events*');
  await page.waitForFunction(() => window.livePanel.ready, null, { timeout: 20000 });
  await waitSign(page, false);

  // A feed of the page's own (a simulator link) shows and clears the same sign.
  await page.evaluate(() => window.livePanel.noData('link', 'simulator link lost'));
  assert.equal(await signShown(page), layout.windows.length);
  assert.match(await page.locator('.no-data').first().innerText(), /NO DATA\s+simulator link lost/);
  await page.evaluate(() => window.livePanel.noData('link', null));
  assert.equal(await signShown(page), 0);
  await context.close();
});

test('the displays dim with the panel lights and with the page its own brightness, remembered', async () => {
  await script(server.url, [{ cmd: 'set', tokens: { '0x16c': 1, '0xa': 0 } }]);
  const context = await browser.newContext({ viewport: { width: 900, height: 500 } });
  const page = await openPage(context, server.url + 'window/1');
  await waitBar(page, true);
  assertDimmed(await batteryBar(page), 1, 'full brightness');

  await script(server.url, [{ cmd: 'set', tokens: { '0xa': 1 } }]); // panel lights on: night
  await page.waitForFunction(() => window.livePanel.brightness < 1, null, { timeout: 10000 });
  assertDimmed(await batteryBar(page), 0.6, 'panel lights on');
  await script(server.url, [{ cmd: 'set', tokens: { '0xa': 0 } }]);
  await page.waitForFunction(() => window.livePanel.brightness === 1, null, { timeout: 10000 });

  const dim = await openPage(context, server.url + 'window/1?brightness=0.5');
  assert.equal(await dim.evaluate(() => window.livePanel.brightness), 0.5);
  const bar = await batteryBar(dim);
  assertDimmed(bar, 0.5, '?brightness=0.5');
  await dim.keyboard.press(']');
  assert.equal(await dim.evaluate(() => window.livePanel.brightness), 0.6);
  assert.match(await dim.locator('#brightness').innerText(), /60 %/);
  // Remembered by this browser for this page, not for the others.
  const later = await openPage(context, server.url + 'window/1');
  assert.equal(await later.evaluate(() => window.livePanel.brightness), 0.6);
  assertDimmed(await batteryBar(later), 0.6, 'remembered');
  await later.keyboard.press('[');
  await later.keyboard.press('[');
  assert.equal(await later.evaluate(() => window.livePanel.brightness), 0.4);
  const other = await openPage(context, server.url + 'window/0');
  assert.equal(await other.evaluate(() => window.livePanel.brightness), 1);
  // Both together: the page's own brightness and the night.
  await script(server.url, [{ cmd: 'set', tokens: { '0xa': 1 } }]);
  await later.waitForFunction(() => window.livePanel.brightness === 0.24, null, { timeout: 10000 });
  assertDimmed(await batteryBar(later), 0.24, 'own brightness at night');
  await script(server.url, [{ cmd: 'set', tokens: { '0xa': 0 } }]);
  await context.close();
});

test('kiosk use: the cursor hides when still, the screen is kept awake, the first touch goes full screen', async () => {
  const context = await browser.newContext({ hasTouch: true, viewport: { width: 800, height: 600 } });
  await context.addInitScript(() => {
    window.wakeLocks = [];
    Object.defineProperty(navigator, 'wakeLock', {
      value: {
        request: async (type) => {
          window.wakeLocks.push(type);
          return { addEventListener() {}, release: async () => {} };
        },
      },
    });
  });
  const failed = [];
  context.on('response', (r) => r.status() >= 400 && failed.push(`${r.status()} ${r.url()}`));
  const page = await openPage(context, server.url + 'window/1?fit=1&kiosk=1');
  const v = view('battery_switch');
  const canvas = page.locator(`canvas[data-view="${v.id}"]`);
  const box = await canvas.boundingBox();
  const cursor = () => canvas.evaluate((c) => getComputedStyle(c).cursor);
  await page.mouse.move(box.x + box.width / 2, box.y + box.height / 2);
  assert.equal(await cursor(), 'pointer');
  await page.waitForFunction(() => document.body.classList.contains('idle'), null, { timeout: 6000 });
  assert.equal(await cursor(), 'none');
  await page.mouse.move(box.x + box.width / 2 + 2, box.y + box.height / 2);
  assert.equal(await cursor(), 'pointer');
  assert.deepEqual(await page.evaluate(() => window.wakeLocks), ['screen']);
  assert.equal(await page.evaluate(() => document.fullscreenElement), null);
  await page.touchscreen.tap(5, 5);
  await page.waitForFunction(() => document.fullscreenElement !== null, null, { timeout: 5000 });
  // The page's icon is served: no request of the page failed.
  assert.deepEqual(failed, []);
  for (const name of ['favicon.ico', 'favicon.svg']) {
    const res = await fetch(server.url + name);
    assert.equal(res.status, 200, name);
    assert.equal(res.headers.get('content-type'), 'image/svg+xml');
    assert.match(await res.text(), /^<svg/);
  }
  // Without kiosk=1 the cursor stays.
  const plain = await openPage(context, server.url + 'window/1?fit=1');
  await plain.waitForTimeout(3500);
  assert.ok(!(await plain.evaluate(() => document.body.classList.contains('idle'))));
  await context.close();
});

// A page slower than the server does not queue images without end: with its
// decoding held up, a view whose oldest image waits too long makes the page
// start its stream again, and once decoding goes on the page shows what a page
// opened now shows.
test('a page that cannot keep up starts its stream again instead of queuing without end', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const slow = await context.newPage();
  // Decoding on the page's own thread, held while window.hold is set.
  await slow.addInitScript(() => {
    delete window.Worker;
    const decode = window.createImageBitmap.bind(window);
    window.hold = null;
    window.createImageBitmap = async (...args) => {
      while (window.hold) await window.hold;
      return decode(...args);
    };
  });
  await slow.goto(server.url);
  await slow.waitForFunction(() => window.livePanel && window.livePanel.ready);
  await slow.evaluate(() => {
    window.livePanel.lateMs = 1000;
    window.hold = new Promise((resolve) => (window.letGo = resolve));
  });
  await script(server.url, [{ cmd: 'pause' }]);
  // Each line changes the standby airspeed indicator and is published at once.
  const started = Date.now();
  for (let i = 0; i < 70; ++i) {
    await script(server.url, [{ cmd: 'set', tokens: { '0x3d': 150 + i } }]);
    await new Promise((r) => setTimeout(r, 30));
  }
  await slow.waitForFunction(() => window.livePanel.resyncs > 0, null, { timeout: 20000 });
  const held = (Date.now() - started) / 1000;
  await slow.evaluate(() => {
    window.hold = null;
    window.letGo();
  });
  const digests = (page) =>
    page.evaluate(() =>
      Array.from(document.querySelectorAll('canvas[data-view]'), (c) => {
        const d = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
        let h = 0;
        for (const v of d) h = (Math.imul(h, 31) + v) | 0;
        return [c.dataset.view, h];
      }),
    );
  const fresh = await openPage(context, server.url);
  let same = false;
  for (let i = 0; i < 50 && !same; ++i) {
    await slow.waitForTimeout(200);
    same = JSON.stringify(await digests(slow)) === JSON.stringify(await digests(fresh));
  }
  assert.ok(same, 'the slow page does not show what a fresh page shows');
  const resyncs = await slow.evaluate(() => window.livePanel.resyncs);
  assert.ok(resyncs <= held + 1, `the page started its stream again ${resyncs} times in ${held} s, more than once a second`);
  await script(server.url, [{ cmd: 'resume' }]);
  await context.close();
});
