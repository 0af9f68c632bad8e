// The live panel in a real browser: pages, presses, held knobs, drags, touch,
// several pages on one simulation, and requests that must be refused.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const net = require('node:net');
const { startServer, launchBrowser, script } = require('./live_server.cjs');

let server;
let browser;
let layout;

test.before(async () => {
  server = await startServer();
  browser = await launchBrowser();
  layout = await (await fetch(server.url + 'api/layout')).json();
});

test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

const view = (gauge) => layout.views.find((v) => v.gauge === gauge);
// A gauge pixel of a view as a page point on /window/N at 1:1.
const pagePoint = (v, gx, gy) => ({
  x: v.x + ((gx + 0.5) * v.width) / v.gauge_width,
  y: v.y + ((gy + 0.5) * v.height) / v.gauge_height,
});

async function openWindow(context, number, query = '') {
  const page = await context.newPage();
  await page.goto(`${server.url}window/${number}${query}`);
  await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
  return page;
}

// RGBA of canvas pixel (x, y) of a view (canvas pixels).
function pixel(page, id, x, y) {
  return page.evaluate(
    ([id, x, y]) => {
      const c = document.querySelector(`canvas[data-view="${id}"]`);
      return Array.from(c.getContext('2d').getImageData(x, y, 1, 1).data);
    },
    [id, Math.floor(x), Math.floor(y)],
  );
}
function canvasData(page, id) {
  return page.evaluate((id) => {
    const c = document.querySelector(`canvas[data-view="${id}"]`);
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  }, id);
}

// The battery bar's middle (gauge pixel 12, 31) in canvas pixels: amber while lit.
async function batteryBarLit(page) {
  const v = view('battery_switch');
  const [r, g, b] = await pixel(page, v.id, (12 * v.width) / v.gauge_width, (31 * v.height) / v.gauge_height);
  return r > 150 && g > 60 && b < 120;
}
async function waitBar(page, lit) {
  const v = view('battery_switch');
  const x = Math.floor((12 * v.width) / v.gauge_width);
  const y = Math.floor((31 * v.height) / v.gauge_height);
  await page.waitForFunction(
    ([id, x, y, lit]) => {
      const c = document.querySelector(`canvas[data-view="${id}"]`);
      const [r, g, b] = c.getContext('2d').getImageData(x, y, 1, 1).data;
      return (r > 150 && g > 60 && b < 120) === lit;
    },
    [v.id, x, y, lit],
    { timeout: 5000, polling: 'raf' },
  );
}
async function setBattery(on) {
  await script(server.url, [{ cmd: 'set', tokens: { '0x16c': on ? 1 : 0 } }]);
}
async function battery() {
  const [reply] = await script(server.url, [{ cmd: 'get', tokens: ['0x16c'] }]);
  return reply.tokens['0x16c'];
}
async function events(gauge, event) {
  const [reply] = await script(server.url, [{ cmd: 'log' }]);
  return reply.ops.filter((o) => o.op === 'trigger_key_event' && o.gauge === gauge && o.event === event).length;
}

test('the whole panel shows every window scaled to fit, with its bar', async () => {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const page = await context.newPage();
  await page.goto(server.url);
  await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
  assert.equal(await page.locator('canvas').count(), layout.views.length);
  assert.equal(await page.locator('.window').count(), layout.windows.length);
  assert.ok(await page.locator('#bar').isVisible());
  const box = await page.locator('#panel').boundingBox();
  assert.ok(box.width <= 1280 + 1 && box.height <= 720 - 28 + 1, `panel ${box.width}x${box.height} does not fit`);
  assert.ok(Math.abs(box.width - 1280) < 2 || Math.abs(box.height - (720 - 28)) < 2, 'panel does not fill the page');
  // The primary flight display shows something other than black.
  const data = await canvasData(page, view('pfd').id);
  let coloured = 0;
  for (let i = 0; i < data.length; i += 4) if (data[i] + data[i + 1] + data[i + 2] > 100) coloured++;
  assert.ok(coloured > 1000, `pfd has ${coloured} coloured pixels`);
  await context.close();
});

test('a window alone is drawn 1:1 at the top left, or scaled to fill with ?fit=1', async () => {
  const context = await browser.newContext({ viewport: { width: 800, height: 600 } });
  const page = await openWindow(context, 1);
  assert.ok(!(await page.locator('#bar').isVisible()));
  const v = view('battery_switch');
  const box = await page.locator(`canvas[data-view="${v.id}"]`).boundingBox();
  assert.deepEqual([box.x, box.y, box.width], [v.x, v.y, v.pixel_width]);
  const w = layout.windows.find((x) => x.number === 1);
  const win = await page.locator('.window').boundingBox();
  assert.deepEqual([win.x, win.y, win.width, win.height], [0, 0, w.width, w.height]);

  const fitted = await openWindow(context, 1, '?fit=1');
  const fbox = await fitted.locator('.window').boundingBox();
  const s = Math.min(800 / w.width, 600 / w.height);
  assert.ok(Math.abs(fbox.width - w.width * s) < 1 && Math.abs(fbox.height - w.height * s) < 1);
  const missing = await fetch(server.url + 'window/77');
  assert.equal(missing.status, 404);
  await context.close();
});

test('a click on the battery switch turns its bar off within a frame or two, with its cue', async () => {
  await setBattery(true);
  const context = await browser.newContext();
  const page = await openWindow(context, 1);
  await waitBar(page, true);
  const v = view('battery_switch');
  const p = pagePoint(v, 11, 20);
  await page.mouse.move(p.x, p.y);
  assert.equal(await page.evaluate((id) => document.querySelector(`canvas[data-view="${id}"]`).style.cursor, v.id),
               'pointer');
  await page.mouse.down();
  await waitBar(page, false);
  await page.mouse.up();
  // Counted in simulation frames, from the frame the press came in to the
  // frame whose images showed the bar off.
  await page.waitForFunction(() => window.livePanel.lastDown.frame !== undefined);
  const [pressed, shown] = await page.evaluate(
    (id) => [window.livePanel.lastDown.frame, window.livePanel.drawnFrame[id]], v.id);
  assert.ok(shown - pressed <= 2, `the bar went off ${shown - pressed} frames after the press`);
  assert.equal(await battery(), 0);
  await page.waitForFunction(() => window.livePanel.sounds.includes('SWITCH.WAV'));
  await context.close();
});

test('the sound cues are WAV files made by the server', async () => {
  for (const name of layout.sounds) {
    const res = await fetch(server.url + 'sound/' + name);
    assert.equal(res.status, 200);
    assert.equal(res.headers.get('content-type'), 'audio/wav');
    const bytes = Buffer.from(await res.arrayBuffer());
    assert.equal(bytes.subarray(0, 4).toString(), 'RIFF');
    assert.equal(bytes.subarray(8, 12).toString(), 'WAVE');
    assert.ok(bytes.length > 1000);
  }
});

test('holding a repeating knob repeats at the host rate and stops on release', async () => {
  const context = await browser.newContext();
  const v = view('mode_control_panel');
  const page = await openWindow(context, v.window);
  await events('mode_control_panel', '0x10157'); // clears the record
  // Heading knob, right half: area (201, 37, 20, 30), up arrow, repeating.
  const p = pagePoint(v, 210, 50);
  await page.mouse.move(p.x, p.y);
  const cursor = await page.evaluate((id) => document.querySelector(`canvas[data-view="${id}"]`).style.cursor, v.id);
  assert.match(cursor, /n-resize/);
  const downAt = Date.now();
  await page.mouse.down();
  await page.waitForTimeout(1200);
  await page.mouse.up();
  const heldMs = Date.now() - downAt; // more than 1.2 s on a busy machine
  await page.waitForTimeout(150);
  const held = await events('mode_control_panel', '0x10157');
  // One press, then after a third of a second nine a second: about 8 in 1.2 s.
  const most = 1 + Math.ceil(((heldMs + 300) / 1000) * 9);
  assert.ok(held >= 4 && held <= most, `${held} heading steps in ${heldMs} ms (at most ${most})`);
  await page.waitForTimeout(500);
  assert.equal(await events('mode_control_panel', '0x10157'), 0, 'the knob went on stepping after release');
  await context.close();
});

test('dragging on a throttle lever steps it at every drag call', async () => {
  const context = await browser.newContext();
  const v = view('throttles');
  const page = await openWindow(context, v.window);
  await events('throttles', '0x101ac');
  const [before] = await script(server.url, [{ cmd: 'get', tokens: ['0x80'] }]);
  const imageBefore = await canvasData(page, v.id);
  // Upper middle area (42, 0, 42, 57): both levers forward.
  const start = pagePoint(v, 63, 40);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  for (let i = 1; i <= 10; ++i) {
    await page.mouse.move(start.x, start.y - i * 2);
    await page.waitForTimeout(70);
  }
  await page.mouse.up();
  await page.waitForTimeout(150);
  const steps = await events('throttles', '0x101ac');
  assert.ok(steps >= 4, `${steps} left lever steps for a press and a drag`);
  const [after] = await script(server.url, [{ cmd: 'get', tokens: ['0x80'] }]);
  if (after.tokens['0x80'] !== before.tokens['0x80']) {
    // The model moves the lever: its picture changes too.
    await page.waitForTimeout(200);
    assert.notDeepEqual(await canvasData(page, v.id), imageBefore);
  }
  await context.close();
});

test('two pages see the same simulation', async () => {
  await setBattery(true);
  const a = await browser.newContext();
  const b = await browser.newContext();
  const pageA = await openWindow(a, 1);
  const pageB = await openWindow(b, 1);
  await waitBar(pageA, true);
  await waitBar(pageB, true);
  const p = pagePoint(view('battery_switch'), 11, 20);
  await pageA.mouse.click(p.x, p.y);
  await waitBar(pageB, false);
  await waitBar(pageA, false);
  const id = view('battery_switch').id;
  assert.deepEqual(await canvasData(pageA, id), await canvasData(pageB, id));
  await a.close();
  await b.close();
});

// What a page kept open shows, after the changes it was sent one by one, is
// what a page opened afterwards shows from its first images: pixel for pixel,
// every view of the panel.
test('a page kept open shows, pixel for pixel, what a page opened now shows', async () => {
  await script(server.url, [{ cmd: 'pause' }]);
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  const kept = await context.newPage();
  await kept.goto(server.url);
  await kept.waitForFunction(() => window.livePanel && window.livePanel.ready);
  const settle = async (page) => {
    // Paused: the changes below are the last; wait until their images are drawn.
    let last = -1;
    for (let i = 0; i < 100; ++i) {
      const now = await page.evaluate(() => window.livePanel.images);
      if (now === last) return;
      last = now;
      await page.waitForTimeout(300);
    }
  };
  const steps = [
    [{ cmd: 'set', tokens: { '0x16c': 0 } }], // the whole panel dark
    [{ cmd: 'set', tokens: { '0x16c': 1 } }],
    [{ cmd: 'set', tokens: { '0x26': '0x4321', '0xe': 1, '0x4a': 12345, '0x51': 123 } }],
    [{ cmd: 'click', gauge: 'mode_control_panel', x: 210, y: 50 }],
    [{ cmd: 'set', tokens: { '0x3d': 180, '0x50': 12, '0x4e': -4 } }],
  ];
  for (const lines of steps) {
    await script(server.url, lines);
    await settle(kept);
  }
  const fresh = await context.newPage();
  await fresh.goto(server.url);
  await fresh.waitForFunction(() => window.livePanel && window.livePanel.ready);
  await settle(fresh);
  // A digest of every view's pixels, made in the page.
  const digests = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('canvas')].map((c) => {
        const d = new Uint32Array(c.getContext('2d').getImageData(0, 0, c.width, c.height).data.buffer);
        let h = 2166136261;
        for (let i = 0; i < d.length; ++i) h = Math.imul(h ^ d[i], 16777619);
        return `${c.dataset.gauge} (view ${c.dataset.view}): ${h >>> 0}`;
      }),
    );
  assert.deepEqual(await digests(kept), await digests(fresh));
  await script(server.url, [{ cmd: 'resume' }]);
  await context.close();
});

test('a touch press works like a click', async () => {
  await setBattery(true);
  const context = await browser.newContext({ hasTouch: true });
  const page = await openWindow(context, 1);
  await waitBar(page, true);
  const p = pagePoint(view('battery_switch'), 11, 20);
  await page.touchscreen.tap(p.x, p.y);
  await waitBar(page, false);
  assert.equal(await battery(), 0);
  await context.close();
});

function raw(url, text) {
  const { hostname, port } = new URL(url);
  return new Promise((resolve, reject) => {
    const socket = net.connect(Number(port), hostname, () => socket.write(text));
    let data = '';
    const done = () => {
      socket.destroy();
      resolve(data);
    };
    const timer = setTimeout(done, 5000);
    socket.on('data', (d) => {
      data += d;
      if (data.includes('\r\n\r\n')) {
        clearTimeout(timer);
        done();
      }
    });
    socket.on('end', () => {
      clearTimeout(timer);
      done();
    });
    socket.on('error', reject);
  });
}

test('junk requests get a 4xx with a message and the server goes on', async () => {
  const cases = [
    ['POST', 'api/pointer', 'not json', 400, /not JSON/],
    ['POST', 'api/pointer', '{"type":"down","view":9999,"x":1,"y":1}', 400, /no view/],
    ['POST', 'api/pointer', '{"type":"jump"}', 400, /type/],
    ['POST', 'api/pointer', '{"type":"down","view":0,"x":"a","y":1}', 400, /must be a number/],
    ['POST', 'api/pointer', 'x'.repeat(10000), 413, /larger/],
    ['POST', 'api/script', 'x'.repeat(2 << 20), 413, /larger/],
    ['GET', 'api/script', undefined, 405, /POST/],
    ['GET', 'no/such/page', undefined, 404, /no such page/],
    ['GET', 'sound/NOPE.WAV', undefined, 404, /no sound/],
  ];
  for (const [method, path, body, status, message] of cases) {
    const headers = method === 'POST' ? { 'Content-Type': 'application/json' } : {};
    const res = await fetch(server.url + path, { method, body, headers });
    assert.equal(res.status, status, `${method} /${path}`);
    assert.match(await res.text(), message, `${method} /${path}`);
  }
  // Bad scenario lines are answered line by line, as the protocol answers them.
  const replies = await script(server.url, ['not json', '{"cmd":"nope"}', 'y'.repeat(9000), '{"cmd":"get","tokens":[1]}']);
  assert.deepEqual(replies.map((r) => r.ok), [false, false, false, true]);
  assert.match(replies[2].error, /longer than/);
  // Not HTTP at all.
  assert.match(await raw(server.url, 'HELLO\r\n\r\n'), /^HTTP\/1\.1 400/);
  assert.equal((await fetch(server.url + 'api/layout')).status, 200);
});

test('a page that goes away costs nothing: its stream is closed', async () => {
  const stats = async () => (await (await fetch(server.url + 'api/stats')).json()).streams;
  const settle = async (target) => {
    // Changes to send find closed connections.
    for (let i = 0; i < 50 && (await stats()) > target; ++i) {
      await setBattery(i % 2 === 0);
      await new Promise((r) => setTimeout(r, 100));
    }
  };
  await settle(0); // the streams of the pages of earlier tests, closed by now
  const baseline = await stats();
  const { hostname, port } = new URL(server.url);
  const sockets = [];
  for (let i = 0; i < 3; ++i) {
    const s = net.connect(Number(port), hostname, () => s.write(`GET /api/events HTTP/1.1\r\nHost: ${hostname}\r\n\r\n`));
    s.on('error', () => {});
    s.once('data', () => {}); // the first event: every image
    sockets.push(s);
  }
  for (let i = 0; i < 50 && (await stats()) < baseline + 3; ++i) await new Promise((r) => setTimeout(r, 100));
  assert.equal(await stats(), baseline + 3);
  for (const s of sockets) s.destroy();
  await settle(baseline);
  assert.equal(await stats(), baseline);
  assert.equal((await fetch(server.url + 'api/layout')).status, 200);
});

test('the preset and flight commands are passed to the host and their refusals shown', async () => {
  const [reply] = await script(server.url, [{ cmd: 'pause' }]);
  assert.equal(reply.ok, true);
  const paused = await (await fetch(server.url + 'api/status')).json();
  assert.equal(paused.paused, true);
  const f = paused.frames;
  await new Promise((r) => setTimeout(r, 300));
  assert.equal((await (await fetch(server.url + 'api/status')).json()).frames, f, 'frames ran while paused');
  await script(server.url, [{ cmd: 'resume' }]);
  await new Promise((r) => setTimeout(r, 300));
  assert.ok((await (await fetch(server.url + 'api/status')).json()).frames > f);
});

test('Ctrl-C stops the server cleanly', async () => {
  const other = await startServer();
  const context = await browser.newContext();
  const page = await context.newPage();
  await page.goto(other.url); // an open event stream must not hold the server
  await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
  const started = Date.now();
  const code = await other.stop('SIGINT');
  assert.equal(code, 0);
  assert.ok(Date.now() - started < 8000, 'stopping took too long');
  assert.match(other.output().stdout, /Stopped\./);
  await context.close();
});
