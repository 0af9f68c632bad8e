// Benchmark of `panelhost serve` in a real browser on loopback (not a test):
//   press-to-pixel latency: a press on a landing-light switch and on the
//     battery switch of /window/1 -> the pressed gauge's changed pixels drawn
//     and the next frame painted, p50 and p95 (targets p95 < 50 ms and
//     < 150 ms: the battery changes the whole panel);
//   four pages on the whole panel during a flight: gauge images and events a
//     second each, bytes a second each, and the server's CPU time a host
//     frame (the simulation thread's, from /api/stats: target < 3 ms).
// Run with bench/web_bench.sh. The flight is panels/flights/demo.csv when the
// model flies it; without it a stand-in flight sets the flight values
// (altitude, airspeed, heading) at every frame through /api/script.
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
const { startServer, launchBrowser, script } = require('./live_server.cjs');

const repo = process.env.REPO;
const seconds = Number(process.env.SECONDS_PER_PHASE || 10);
const demo = path.join(repo, 'panels/flights/demo.csv');
// The latency is measured in the cruise preset: a flight sets the tokens it
// holds at every frame (the battery among them), which would undo the press.
const server = await startServer([]);
const browser = await launchBrowser();
const layout = await (await fetch(server.url + 'api/layout')).json();

const percentile = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

// ---- Press-to-pixel latency ---------------------------------------------------
// From the page's pointerdown event to the first drawing of the pressed
// gauge's view after it, and the frame painted: a landing-light switch (one
// gauge changes) and the battery switch (the whole panel changes).
async function pressToPixel(gauge) {
  const view = layout.views.find((v) => v.gauge === gauge);
  const area = view.areas[0];
  const page = await browser.newPage();
  await page.goto(server.url + 'window/' + view.window);
  await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
  const latencies = [];
  let unanswered = 0;
  for (let i = 0; i < clicks; ++i) {
    const x = view.x + ((area.box[0] + area.box[2] / 2) * view.width) / view.gauge_width;
    const y = view.y + ((area.box[1] + area.box[3] / 2) * view.height) / view.gauge_height;
    const waiting = page.evaluate((id) => new Promise((resolve) => {
      const since = performance.now();
      const check = () => {
        const drawn = window.livePanel.drawn[id];
        const down = window.livePanel.lastDown;
        if (down && down.time >= since - 1 && drawn > down.time)
          requestAnimationFrame((painted) => resolve(Math.max(painted, drawn) - down.time));
        else if (performance.now() - since > 3000) resolve(null); // the press changed nothing on screen
        else setTimeout(check, 0);
      };
      check();
    }), view.id);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.up();
    const latency = await waiting;
    if (latency === null) ++unanswered;
    else latencies.push(latency);
    await page.waitForTimeout(150);
  }
  await page.close();
  return { clicks, unanswered, p50: percentile(latencies, 50), p95: percentile(latencies, 95), max: Math.max(...latencies) };
}
const clicks = Number(process.env.CLICKS || 40);
const latency = { landing_lights: await pressToPixel('landing_lights'), battery_switch: await pressToPixel('battery_switch') };

// A flight the model flies, or the stand-in.
let flying = null;
const [probe] = await script(server.url, [{ cmd: 'flight', path: 'panels/flights/demo.csv' }]);
let flight = probe.ok ? 'demo flight (model)' : 'stand-in flight (values set at 18 Hz)';
if (!probe.ok) {
  // One request at a time, each 1/18 s after the last started.
  let t = 0;
  let on = true;
  flying = { stop: () => (on = false) };
  (async () => {
    while (on) {
      const started = performance.now();
      t += 1 / 18;
      const tokens = { '0x4a': 10000 + 300 * t, '0x3d': 250 + 20 * Math.sin(t / 3), '0x51': (90 + 3 * t) % 360, '0x6b': (90 + 3 * t) % 360 };
      await script(server.url, [{ cmd: 'set', tokens }]).catch(() => {});
      await new Promise((r) => setTimeout(r, Math.max(0, 1000 / 18 - (performance.now() - started))));
    }
  })();
}

// ---- Four pages on the whole panel ---------------------------------------------
const pages = [];
for (let i = 0; i < 4; ++i) {
  const p = await browser.newPage({ viewport: { width: 1280, height: 400 } });
  await p.goto(server.url);
  await p.waitForFunction(() => window.livePanel && window.livePanel.ready, null, { timeout: 120000 });
  pages.push(p);
}
const counters = () => Promise.all(pages.map((p) => p.evaluate(() => ({ ...window.livePanel, sounds: 0, drawn: 0 }))));
const cpu = () => {
  const fields = fs.readFileSync(`/proc/${server.process.pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return ((Number(fields[11]) + Number(fields[12])) * 1000) / 100; // utime + stime, ms (100 ticks a second)
};
const stats = async () => (await fetch(server.url + 'api/stats')).json();
await new Promise((r) => setTimeout(r, 1000));
const [c0, s0, cpu0, t0] = [await counters(), await stats(), cpu(), performance.now()];
await new Promise((r) => setTimeout(r, seconds * 1000));
const [c1, s1, cpu1, t1] = [await counters(), await stats(), cpu(), performance.now()];
const elapsed = (t1 - t0) / 1000;
const frames = s1.frames - s0.frames;
const perPage = c1.map((c, i) => ({
  images_per_s: (c.images - c0[i].images) / elapsed,
  events_per_s: (c.events - c0[i].events) / elapsed,
  bytes_per_s: (c.bytes - c0[i].bytes) / elapsed,
}));
if (flying) flying.stop();

const result = {
  flight,
  latency_ms: latency,
  four_pages: {
    seconds: elapsed,
    frames_per_s: frames / elapsed,
    per_page: perPage,
    server_cpu_ms_per_frame: (cpu1 - cpu0) / frames,
    simulation_thread_cpu_ms_per_frame: (s1.frame_cpu_ms_mean * s1.frames - s0.frame_cpu_ms_mean * s0.frames) / frames,
    server_bytes_per_s_per_page: (s1.bytes_sent - s0.bytes_sent) / elapsed / 4,
  },
};
console.log(JSON.stringify(result, null, 2));
const f = (v) => v.toFixed(1);
for (const [gauge, target] of [['landing_lights', 50], ['battery_switch', 150]]) {
  const l = result.latency_ms[gauge];
  console.log(`press-to-pixel ${gauge}: p50 ${f(l.p50)} ms, p95 ${f(l.p95)} ms, ${l.unanswered} unanswered (target p95 < ${target})`);
}
for (const [i, p] of perPage.entries())
  console.log(`page ${i + 1}: ${f(p.images_per_s)} gauge images/s in ${f(p.events_per_s)} events/s, ${f(p.bytes_per_s / 1024)} KiB/s`);
console.log(`server: ${f(result.four_pages.server_cpu_ms_per_frame)} ms CPU a frame (whole process), ` +
  `${f(result.four_pages.simulation_thread_cpu_ms_per_frame)} ms of it in the simulation thread (target < 3), ${f(frames / elapsed)} frames/s`);
await browser.close();
await server.stop();
