// Starts `panelhost serve` on a free port and the system's chromium, for the
// browser tests and the benchmark. Never downloads a browser.
'use strict';
const { spawn } = require('node:child_process');
const path = require('node:path');
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.CHROMIUM || '/usr/bin/chromium';
const CHROMIUM_ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--autoplay-policy=no-user-gesture-required',
];

// Runs `PANELHOST serve --port PORT ...extra` in REPO (the repository root),
// on any free port unless `port` is given, and resolves when it prints its
// URL: {url, port, process, output(), stop()}.
function startServer(extra = [], { port = 0 } = {}) {
  const panelhost = process.env.PANELHOST;
  const repo = process.env.REPO || path.resolve(__dirname, '../..');
  if (!panelhost) throw new Error('set PANELHOST to build/bin/panelhost');
  const child = spawn(panelhost, ['serve', '--port', String(port), ...extra], {
    cwd: repo,
    stdio: ['ignore', 'pipe', 'pipe'],
  });
  let stdout = '';
  let stderr = '';
  child.stderr.on('data', (d) => (stderr += d));
  return new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('server printed no URL in 20 s:\n' + stderr)), 20000);
    child.on('exit', (code) => reject(new Error(`server exited with ${code} before serving:\n${stderr}`)));
    child.stdout.on('data', (d) => {
      stdout += d;
      const m = stdout.match(/http:\/\/[^\s/]+:\d+\//);
      if (!m) return;
      clearTimeout(timer);
      resolve({
        url: m[0],
        port: Number(new URL(m[0]).port),
        process: child,
        output: () => ({ stdout, stderr }),
        // SIGINT, as Ctrl-C: resolves with the exit code.
        stop(signal = 'SIGINT') {
          if (child.exitCode !== null) return Promise.resolve(child.exitCode);
          return new Promise((done) => {
            child.once('exit', (code) => done(code));
            child.kill(signal);
          });
        },
      });
    });
  });
}

function launchBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, args: CHROMIUM_ARGS, headless: true });
}

// One scenario line or several against the live panel; the replies parsed.
async function script(url, lines) {
  const body = (Array.isArray(lines) ? lines : [lines]).map((l) => (typeof l === 'string' ? l : JSON.stringify(l)));
  const res = await fetch(url + 'api/script', {
    method: 'POST',
    headers: { 'Content-Type': 'application/json' },
    body: body.join('\n') + '\n',
  });
  if (res.status !== 200) throw new Error(`script: HTTP ${res.status} ${await res.text()}`);
  return (await res.text())
    .split('\n')
    .filter((l) => l)
    .map((l) => JSON.parse(l));
}

module.exports = { startServer, launchBrowser, script };
