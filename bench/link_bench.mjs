// Benchmark of the simulator link in a real browser on loopback (not a test):
// datagram-to-pixel latency. A fake FlightGear sends one datagram of the
// recorded capture (tests/link/flightgear_capture.txt) with a new airspeed to
// `panelhost serve --link flightgear`; the latency runs from the send to the
// standby airspeed indicator of /window/N drawn with it and painted, p50 and
// p95. Both clocks are the machine's (performance.timeOrigin + now()).
// Run with bench/link_bench.sh.
import dgram from 'node:dgram';
import fs from 'node:fs';
import path from 'node:path';
import { createRequire } from 'node:module';
const require = createRequire(import.meta.url);
const { startServer, launchBrowser } = require('./live_server.cjs');

const repo = process.env.REPO;
const samples = Number(process.env.SAMPLES || 60);
const udp = 20000 + Math.floor(Math.random() * 20000);
const server = await startServer(['--link', `flightgear:${udp}:${udp + 1}`]);
const browser = await launchBrowser();
const layout = await (await fetch(server.url + 'api/layout')).json();
const percentile = (values, p) => {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor((p / 100) * s.length))];
};

// The capture's first datagram, its airspeed field replaced at each send.
const fields = fs.readFileSync(path.join(repo, 'tests/link/flightgear_capture.txt'), 'utf8').split('\n')[0].split(',');
const protocol = fs.readFileSync(path.join(repo, 'panels/flightgear/vortane.xml'), 'utf8');
const nodes = [...protocol.matchAll(/<node>([^<]+)<\/node>/g)].map((m) => m[1]);
const airspeedField = nodes.indexOf('/instrumentation/airspeed-indicator/indicated-speed-kt');
const socket = dgram.createSocket('udp4');
await new Promise((r) => socket.bind(0, '127.0.0.1', r));
const send = (airspeed) => {
  fields[airspeedField] = airspeed.toFixed(8);
  socket.send(fields.join(',') + '\n', udp, '127.0.0.1');
};
const now = () => performance.timeOrigin + performance.now();

const gauge = layout.views.find((v) => v.gauge === 'standby_airspeed');
const page = await browser.newPage();
await page.goto(server.url + 'window/' + gauge.window);
await page.waitForFunction(() => window.livePanel && window.livePanel.ready);
send(120);
await page.waitForFunction(() => window.livePanel.link === 'receiving');
await page.waitForTimeout(300);

const latencies = [];
let unanswered = 0;
for (let i = 0; i < samples; ++i) {
  const before = await page.evaluate((id) => window.livePanel.drawn[id] || 0, gauge.id);
  const waiting = page.evaluate(([id, before]) => new Promise((resolve) => {
    const started = performance.now();
    const check = () => {
      const drawn = window.livePanel.drawn[id];
      if (drawn > before) requestAnimationFrame(() => resolve(performance.timeOrigin + performance.now()));
      else if (performance.now() - started > 3000) resolve(null);
      else setTimeout(check, 0);
    };
    check();
  }), [gauge.id, before]);
  const sent = now();
  send(i % 2 ? 120 : 160);
  const painted = await waiting;
  if (painted === null) ++unanswered;
  else latencies.push(painted - sent);
  await page.waitForTimeout(100 + Math.random() * 60);  // off the frame clock's beat
}
const status = (await (await fetch(server.url + 'api/status')).json()).link;
const result = {
  samples, unanswered,
  p50: percentile(latencies, 50), p95: percentile(latencies, 95), max: Math.max(...latencies),
  link: status,
};
console.log(JSON.stringify(result, null, 2));
console.log(`datagram-to-pixel: p50 ${result.p50.toFixed(1)} ms, p95 ${result.p95.toFixed(1)} ms over ${latencies.length} datagrams`);
socket.close();
await browser.close();
await server.stop();
