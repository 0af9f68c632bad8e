// The live panel page: `/` shows every window at its panel position, scaled to
// fit, with a bar; `/window/N` shows window N alone at 1:1 (`?fit=1` scales it
// to fill the screen). The server pushes each gauge place's image when the
// gauge's evaluation changed (server-sent events); presses go back as pointer
// events. The page comes back by itself when the server or the network goes
// away, showing a "no data" sign meanwhile; it dims with the panel lights and
// its own brightness; `?kiosk=1` suits a screen left on. `window.livePanel`
// exposes counters for the tests and benchmark, and `livePanel.noData`.
'use strict';

// The server takes a POST only as JSON (a page of another site cannot send it).
const JSON_BODY = { 'Content-Type': 'application/json' };

(async function main() {
  const match = location.pathname.match(/^\/window\/(-?\d+)$/);
  const single = match ? Number(match[1]) : null;
  const query = new URLSearchParams(location.search);
  const fit = single === null || query.get('fit') === '1';
  const kiosk = query.get('kiosk') === '1';
  const live = (window.livePanel = {
    ready: false, // every view of the page has its first image
    events: 0, // update events received
    images: 0, // gauge images drawn
    received: 0, // gauge images received (drawn or waiting to be)
    bytes: 0, // event data received (characters)
    sounds: [], // cue names received, in order
    drawn: {}, // view id -> performance.now() of its last drawing
    drawnFrame: {}, // view id -> the simulation frame of its last drawing
    status: null,
  });

  // The layout as the server gave it: a page that comes back to a server with
  // another panel loads itself again.
  let layoutText = null;
  let waiting = null; // the sign over the empty page until there is a layout
  while (layoutText === null) {
    try {
      const res = await fetch('/api/layout', { cache: 'no-store' });
      if (res.ok) layoutText = await res.text();
    } catch (e) {}
    if (layoutText !== null) break;
    if (!waiting) {
      waiting = makeSign({ width: innerWidth, height: innerHeight });
      waiting.querySelector('span').textContent = 'waiting for the server';
      document.getElementById('stage').appendChild(waiting);
      document.body.classList.add('no-data-shown');
    }
    await new Promise((r) => setTimeout(r, 1000));
  }
  if (waiting) waiting.remove();
  const layout = JSON.parse(layoutText);
  document.body.classList.add(single === null ? 'whole' : 'single');
  const panel = document.getElementById('panel');
  const windows = layout.windows.filter((w) => single === null || w.number === single);
  const views = new Map(); // view id -> {view, canvas, context, shown}

  for (const w of windows) {
    const div = document.createElement('div');
    div.className = 'window';
    div.dataset.window = w.number;
    div.title = w.title || '';
    Object.assign(div.style, {
      left: (single === null ? w.x : 0) + 'px',
      top: (single === null ? w.y : 0) + 'px',
      width: w.width + 'px',
      height: w.height + 'px',
      background: w.background,
    });
    for (const id of w.views) {
      const view = layout.views[id];
      const canvas = document.createElement('canvas');
      canvas.width = view.pixel_width;
      canvas.height = view.pixel_height;
      canvas.dataset.view = id;
      canvas.dataset.gauge = view.gauge;
      Object.assign(canvas.style, {
        left: view.x + 'px',
        top: view.y + 'px',
        width: view.pixel_width + 'px',
        height: view.pixel_height + 'px',
      });
      div.appendChild(canvas);
      views.set(id, { view, canvas, context: canvas.getContext('2d'), shown: 0, waiting: [], drawing: Promise.resolve() });
      attachPointer(view, canvas);
    }
    div.appendChild(makeSign(w));
    panel.appendChild(div);
  }

  // Scaling: the whole panel, or one window with ?fit=1, fills the stage
  // keeping its aspect; one window without it is drawn 1:1 at the top left.
  const size = single === null ? layout.panel : windows[0] || { width: 0, height: 0 };
  panel.style.width = size.width + 'px';
  panel.style.height = size.height + 'px';
  function scale() {
    if (!fit || !size.width || !size.height) return;
    const stage = document.getElementById('stage').getBoundingClientRect();
    const s = Math.min(stage.width / size.width, stage.height / size.height);
    panel.style.transform = `scale(${s})`;
  }
  window.addEventListener('resize', scale);
  scale();

  // ---- Images pushed by the server -----------------------------------------
  // An entry is a view's whole image [id, png] or a changed rectangle of it
  // [id, png, x, y] (PNG in base64). Images are decoded off the main thread,
  // in a worker, where the browser decodes images in workers; else here. A
  // view's images are drawn in the order they came, each as soon as it and
  // the ones before it are decoded.
  function decodeHere(base64) {
    const text = atob(base64);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return createImageBitmap(new Blob([bytes], { type: 'image/png' }));
  }
  const decoder = (() => {
    if (typeof Worker === 'undefined' || typeof OffscreenCanvas === 'undefined') return null;
    try {
      const worker = new Worker('/decode.js');
      const waiting = new Map(); // n -> {image, resolve, reject}
      let next = 0;
      let failed = false; // the worker did not start: decode here
      worker.onmessage = (e) => {
        const w = waiting.get(e.data.n);
        waiting.delete(e.data.n);
        if (!w) return;
        if (e.data.bitmap) w.resolve(e.data.bitmap);
        else w.reject(new Error(e.data.error));
      };
      worker.onerror = () => {
        failed = true;
        for (const w of waiting.values()) decodeHere(w.image).then(w.resolve, w.reject);
        waiting.clear();
      };
      return (image) => {
        if (failed) return decodeHere(image);
        return new Promise((resolve, reject) => {
          const n = ++next;
          waiting.set(n, { image, resolve, reject });
          worker.postMessage({ n, image });
        });
      };
    } catch (e) {
      return null;
    }
  })();
  // At most MOST_DECODING images are being decoded at once; the others wait
  // here, undecoded, so that the images a page drops (below) cost nothing.
  const MOST_DECODING = 8;
  const queued = []; // {image, dropped, resolve, reject}
  let decoding = 0;
  function decode(image, dropped) {
    return new Promise((resolve, reject) => {
      queued.push({ image, dropped, resolve, reject });
      decodeNext();
    });
  }
  function decodeNext() {
    while (decoding < MOST_DECODING && queued.length > 0) {
      const job = queued.shift();
      if (job.dropped()) {
        job.reject(new Error('dropped'));
        continue;
      }
      decoding += 1;
      (decoder || decodeHere)(job.image)
        .then(job.resolve, job.reject)
        .finally(() => {
          decoding -= 1;
          decodeNext();
        });
    }
  }

  // A page slower than the server (a small tablet, a busy machine) would queue
  // images without end and show the panel ever later. Once the page is ready,
  // a view whose oldest image waiting to be drawn came more than
  // livePanel.lateMs ago (at most once in that time) makes the page start its
  // stream again: the images still waiting are dropped undrawn (the new ones
  // wait for none of them) and the new stream's first event brings every view
  // whole. The backlog is so bounded by that much of the stream.
  live.lateMs = 5000;
  live.resyncs = 0;
  let generation = 0; // images of an older generation are dropped
  let resynced = 0; // when the page last started its stream again
  function show(id, base64, frame, x, y) {
    const place = views.get(id);
    if (!place) return; // a view of another window
    const whole = x === undefined;
    live.received += 1;
    const now = performance.now();
    if (live.ready && place.waiting.length > 0 && now - place.waiting[0] > live.lateMs && now - resynced > live.lateMs) {
      resync();
      return;
    }
    place.waiting.push(now);
    const drawn = generation;
    const image = decode(base64, () => drawn !== generation);
    place.drawing = Promise.all([image, place.drawing]).then(([bitmap]) => {
      if (drawn !== generation) {
        bitmap.close();
        return;
      }
      if (whole) place.context.clearRect(0, 0, place.canvas.width, place.canvas.height);
      place.context.drawImage(bitmap, whole ? 0 : x, whole ? 0 : y);
      bitmap.close();
      place.shown += 1;
      live.images += 1;
      live.drawn[id] = performance.now();
      live.drawnFrame[id] = frame;
      if (!live.ready && [...views.values()].every((p) => p.shown > 0)) live.ready = true;
    }).catch(() => {}).finally(() => {
      if (drawn === generation) place.waiting.shift();
    });
  }
  function resync() {
    generation += 1;
    live.resyncs += 1;
    resynced = performance.now();
    // The new images wait for none of the dropped ones.
    for (const job of queued.splice(0)) job.reject(new Error('dropped'));
    for (const place of views.values()) {
      place.waiting = [];
      place.drawing = Promise.resolve();
    }
    if (events) events.close();
    connect();
  }

  function onUpdate(event) {
    live.events += 1;
    live.bytes += event.data.length;
    const update = JSON.parse(event.data);
    for (const [id, image, x, y] of update.views) show(id, image, update.frame, x, y);
    for (const cue of update.sounds) play(cue);
    if (update.status) showStatus(update.status);
  }
  if (views.size === 0) live.ready = true;

  // ---- The "no data" sign ----------------------------------------------------
  // Over every window of the page while any source of its data is missing:
  // the connection to the server here, or another feed. Each source sets its
  // own message (`livePanel.noData(source, message)`) and clears it with
  // null; the sign shows while any message is set, the latest one on it.
  // The pictures under it are greyed: a frozen picture must not look alive.
  const missing = new Map(); // source -> message
  function makeSign(w) {
    const sign = document.createElement('div');
    sign.className = 'no-data';
    sign.setAttribute('role', 'status');
    sign.style.fontSize = Math.max(10, Math.min(40, Math.min(w.width, w.height) / 7)) + 'px';
    sign.innerHTML = '<b>NO DATA</b><span></span>';
    return sign;
  }
  function noData(source, message) {
    if (message === null || message === undefined) missing.delete(String(source));
    else {
      missing.delete(String(source)); // the latest message goes last
      missing.set(String(source), String(message));
    }
    const text = [...missing.values()].pop() || '';
    document.body.classList.toggle('no-data-shown', missing.size > 0);
    for (const span of document.querySelectorAll('.no-data span')) span.textContent = text;
    live.noDataShown = missing.size > 0;
  }
  live.noData = noData;

  // ---- The connection ----------------------------------------------------------
  // The event stream comes back by itself: when it fails (server stopped,
  // network gone) or the server stops answering, the page shows the sign and
  // tries again after 0.5 s, then twice as long each time up to 8 s. Before
  // opening a new stream it reads the layout again and reloads itself when the
  // panel changed. The sign goes when the first event (every image) arrives.
  const RETRY_FIRST_MS = 500;
  const RETRY_MOST_MS = 8000;
  const CHECK_EVERY_MS = 2000; // the server is asked for the panel lights this often
  const ANSWER_WITHIN_MS = 4000; // a check not answered this soon means the server is gone
  let events = null;
  let retryMs = RETRY_FIRST_MS;
  let retryTimer = null;
  let lastHeard = performance.now(); // the last event
  live.connects = 0; // streams opened
  function connect() {
    retryTimer = null;
    // A page of one window takes only that window's images.
    events = new EventSource('/api/events' + (single === null ? '' : '?window=' + single));
    live.connects += 1;
    let first = true;
    events.addEventListener('update', (event) => {
      lastHeard = performance.now();
      if (first) {
        first = false;
        retryMs = RETRY_FIRST_MS;
        noData('connection', null);
      }
      onUpdate(event);
    });
    events.addEventListener('error', () => lost('connection to the server lost'));
  }
  function lost(why) {
    if (events) events.close();
    events = null;
    if (retryTimer !== null) return;
    const wait = retryMs;
    retryMs = Math.min(retryMs * 2, RETRY_MOST_MS);
    noData('connection', `${why}: trying again`);
    retryTimer = setTimeout(reconnect, wait);
  }
  async function reconnect() {
    try {
      const res = await fetch('/api/layout', { cache: 'no-store', signal: AbortSignal.timeout(ANSWER_WITHIN_MS) });
      if (!res.ok) throw new Error(`HTTP ${res.status}`);
      if ((await res.text()) !== layoutText) {
        noData('connection', 'the panel changed: loading it again');
        location.reload();
        return;
      }
    } catch (e) {
      retryTimer = null;
      lost('no answer from the server');
      return;
    }
    connect();
  }
  noData('connection', 'waiting for the server');
  connect();

  // ---- Sound cues ----------------------------------------------------------
  // Browsers play sound only after the user touched the page: the first press
  // starts the audio context, cues before that are not played.
  let audio = null;
  const buffers = new Map();
  function startAudio() {
    if (audio) return;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return;
    audio = new Context();
    for (const name of layout.sounds) {
      fetch('/sound/' + name)
        .then((r) => r.arrayBuffer())
        .then((data) => audio.decodeAudioData(data))
        .then((buffer) => buffers.set(name, buffer))
        .catch(() => {});
    }
  }
  const playing = { source: null };
  function play(cue) {
    live.sounds.push(cue);
    const buffer = buffers.get(cue);
    if (!audio || !buffer) return;
    // A new cue stops the one still playing, as the simulator's player does.
    if (playing.source) {
      try {
        playing.source.stop();
      } catch (e) {}
    }
    const source = audio.createBufferSource();
    source.buffer = buffer;
    source.connect(audio.destination);
    source.start();
    playing.source = source;
  }

  // ---- Pointer: presses, held buttons, drags, cursors ----------------------
  const CURSORS = {
    hand: 'pointer',
    up: arrowCursor('M8 1 L15 9 L10 9 L10 15 L6 15 L6 9 L1 9 Z', 'n-resize'),
    down: arrowCursor('M8 15 L15 7 L10 7 L10 1 L6 1 L6 7 L1 7 Z', 's-resize'),
    none: '',
  };
  function arrowCursor(path, fallback) {
    const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><path d="${path}" fill="white" stroke="black"/></svg>`;
    return `url("data:image/svg+xml,${encodeURIComponent(svg)}") 8 8, ${fallback}`;
  }

  function gaugePoint(view, canvas, event) {
    const r = canvas.getBoundingClientRect();
    return {
      x: Math.floor(((event.clientX - r.left) / r.width) * view.pixel_width * (view.gauge_width / view.width)),
      y: Math.floor(((event.clientY - r.top) / r.height) * view.pixel_height * (view.gauge_height / view.height)),
    };
  }
  function hit(view, p) {
    for (const a of view.areas) {
      const [x, y, w, h] = a.box;
      if (p.x >= x && p.y >= y && p.x < x + w && p.y < y + h) return a;
    }
    return null;
  }

  function post(path, body) {
    return fetch(path, { method: 'POST', headers: JSON_BODY, body: JSON.stringify(body), keepalive: true }).then((r) => r.json());
  }

  function attachPointer(view, canvas) {
    const presses = new Map(); // pointerId -> {hold, released, timer, moving, point}
    canvas.addEventListener('pointermove', (event) => {
      const p = gaugePoint(view, canvas, event);
      const press = presses.get(event.pointerId);
      if (!press) {
        const area = hit(view, p);
        canvas.style.cursor = area ? CURSORS[area.cursor] : '';
        return;
      }
      press.point = p;
      if (press.area.drag) sendMove(press);
    });
    canvas.addEventListener('pointerdown', (event) => {
      if (event.button !== 0) return;
      startAudio();
      const p = gaugePoint(view, canvas, event);
      const area = hit(view, p);
      if (!area) return;
      event.preventDefault();
      live.lastDown = { view: view.id, time: event.timeStamp, area: area.n };
      const press = { area, hold: null, released: false, timer: null, moving: false, point: p };
      if (area.repeat || area.drag) {
        presses.set(event.pointerId, press);
        try {
          canvas.setPointerCapture(event.pointerId);
        } catch (e) {}
      }
      const down = live.lastDown;
      post('/api/pointer', { type: 'down', view: view.id, x: p.x, y: p.y }).then((reply) => {
        down.frame = reply.frame;
        if (!reply.hold) return;
        press.hold = reply.hold;
        if (press.released) return release(press);
        press.timer = setInterval(() => post('/api/pointer', { type: 'keep', hold: press.hold }), layout.hold_renew_ms);
      });
    });
    const end = (event) => {
      const press = presses.get(event.pointerId);
      if (!press) return;
      presses.delete(event.pointerId);
      press.released = true;
      if (press.hold) release(press);
    };
    canvas.addEventListener('pointerup', end);
    canvas.addEventListener('pointercancel', end);
    canvas.addEventListener('lostpointercapture', end);
  }
  function sendMove(press) {
    // One move in flight at a time; the latest point goes next.
    if (!press.hold || press.moving) return;
    press.moving = true;
    const p = press.point;
    post('/api/pointer', { type: 'move', hold: press.hold, x: p.x, y: p.y }).finally(() => {
      press.moving = false;
      if (!press.released && (press.point.x !== p.x || press.point.y !== p.y)) sendMove(press);
    });
  }
  function release(press) {
    clearInterval(press.timer);
    post('/api/pointer', { type: 'up', hold: press.hold });
  }

  // ---- The bar of the whole panel -------------------------------------------
  function script(line) {
    return fetch('/api/script', { method: 'POST', headers: JSON_BODY, body: line + '\n' })
      .then((r) => r.text())
      .then((text) => {
        const reply = JSON.parse(text.split('\n')[0] || '{}');
        document.getElementById('note').textContent = reply.ok ? '' : reply.error;
        return reply;
      });
  }
  function showStatus(status) {
    live.status = status;
    const state = document.getElementById('state');
    if (state) state.textContent = status.paused ? 'paused' : 'running';
    let note = status.note;
    // Modules the host stopped (a fault, or more than their share of a frame).
    if (status.stopped && status.stopped.length) {
      const names = status.stopped.map((s) => (typeof s === 'string' ? s : s.gauge));
      note = (note ? note + '; ' : '') + 'stopped: ' + names.join(', ');
    }
    if (note !== undefined) document.getElementById('note').textContent = note;
    if (status.link) showLink(status.link);
  }
  // A simulator flying the panel: its state in the bar, and a failure flag
  // over the displays while it brings no data.
  function showLink(link) {
    live.link = link.state;
    const name = link.kind === 'flightgear' ? 'FlightGear' : 'Simulator';
    const badge = document.getElementById('link');
    badge.hidden = false;
    badge.className = link.state;
    badge.textContent = `${name}: ${link.state}`;
    const down = link.state !== 'receiving';
    const text = link.state === 'lost' ? `${name.toUpperCase()} LINK LOST` : `WAITING FOR ${name.toUpperCase()}`;
    noData('link', down ? text : null);
  }
  if (single === null) {
    document.getElementById('bar').hidden = false;
    const status = await (await fetch('/api/status')).json();
    showStatus(status);
    const preset = document.getElementById('preset');
    for (const name of status.presets) preset.add(new Option(name, name));
    preset.addEventListener('change', () => {
      if (preset.value) script(JSON.stringify({ cmd: 'model', on: true, preset: preset.value }));
    });
    const flight = document.getElementById('flight');
    flight.add(new Option('stop', '-stop'));
    for (const f of status.flights) flight.add(new Option(f.name, f.path));
    flight.addEventListener('change', () => {
      if (flight.value === '-stop') script(JSON.stringify({ cmd: 'flight', stop: true }));
      else if (flight.value) script(JSON.stringify({ cmd: 'flight', path: flight.value }));
    });
    document.getElementById('pause').addEventListener('click', () => script('{"cmd":"pause"}'));
    document.getElementById('resume').addEventListener('click', () => script('{"cmd":"resume"}'));
  }

  // ---- Brightness --------------------------------------------------------------
  // The panel lights switched on (night) turn the displays down to
  // NIGHT_BRIGHTNESS, as a cockpit's screens are turned down at night. Each
  // page also has its own brightness: `?brightness=0.6`, or the keys `[`
  // (darker) and `]` (brighter), remembered by this browser for this page.
  const NIGHT_BRIGHTNESS = 0.6;
  const PANEL_LIGHTS = '0xa';
  const STEP = 0.1;
  const DARKEST = 0.1;
  const stored = 'livePanel.brightness ' + location.pathname;
  const clampBrightness = (b) => Math.round(Math.min(1, Math.max(DARKEST, b)) * 100) / 100;
  let own = 1;
  try {
    own = Number(localStorage.getItem(stored)) || 1;
  } catch (e) {}
  if (query.has('brightness')) own = Number(query.get('brightness')) || own;
  own = clampBrightness(own);
  let night = false;
  function applyBrightness() {
    const b = Math.round(own * (night ? NIGHT_BRIGHTNESS : 1) * 100) / 100;
    panel.style.filter = b < 1 ? `brightness(${b})` : '';
    live.brightness = b;
  }
  function setOwn(b) {
    own = clampBrightness(b);
    try {
      localStorage.setItem(stored, String(own));
    } catch (e) {}
    applyBrightness();
    const note = document.getElementById('brightness');
    note.textContent = `brightness ${Math.round(own * 100)} %`;
    note.hidden = false;
    clearTimeout(setOwn.timer);
    setOwn.timer = setTimeout(() => (note.hidden = true), 1500);
  }
  if (query.has('brightness')) setOwn(own);
  applyBrightness();
  window.addEventListener('keydown', (event) => {
    if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
    if (event.key === '[') setOwn(own - STEP);
    else if (event.key === ']') setOwn(own + STEP);
  });
  // The panel lights are read with every check of the connection.
  async function check() {
    if (!events) return; // reconnecting already
    try {
      const res = await fetch('/api/script', {
        method: 'POST',
        headers: JSON_BODY,
        body: JSON.stringify({ cmd: 'get', tokens: [PANEL_LIGHTS] }) + '\n',
        signal: AbortSignal.timeout(ANSWER_WITHIN_MS),
      });
      const reply = JSON.parse((await res.text()).split('\n')[0] || '{}');
      if (reply.ok && reply.tokens) {
        night = reply.tokens[PANEL_LIGHTS] === 1;
        applyBrightness();
      }
    } catch (e) {
      // No answer at all, or none in time while no event came either (the
      // server may be busy with a long script: then the pictures are frozen too).
      const silent = performance.now() - lastHeard > ANSWER_WITHIN_MS;
      if (e && (e.name === 'TypeError' || (e.name === 'TimeoutError' && silent))) lost('no answer from the server');
    }
  }
  setInterval(check, CHECK_EVERY_MS);
  check();

  // ---- Kiosk -------------------------------------------------------------------
  // `?kiosk=1`, for a screen left on: the cursor hides after a few seconds
  // without movement, the screen is kept awake where the browser offers it,
  // and the first touch takes the page full screen.
  const KIOSK_IDLE_MS = 3000;
  live.kiosk = kiosk;
  if (kiosk) {
    document.body.classList.add('kiosk');
    let idle = null;
    const stir = () => {
      document.body.classList.remove('idle');
      clearTimeout(idle);
      idle = setTimeout(() => document.body.classList.add('idle'), KIOSK_IDLE_MS);
    };
    window.addEventListener('pointermove', stir, true);
    window.addEventListener('pointerdown', stir, true);
    stir();
    live.wakeLock = false;
    const keepAwake = async () => {
      if (!navigator.wakeLock || document.visibilityState !== 'visible') return;
      try {
        const lock = await navigator.wakeLock.request('screen');
        live.wakeLock = true;
        lock.addEventListener('release', () => (live.wakeLock = false));
      } catch (e) {} // refused (battery saver, no permission): the screen may sleep
    };
    // A wake lock ends when the page is hidden; it is asked for again when shown.
    document.addEventListener('visibilitychange', keepAwake);
    keepAwake();
    window.addEventListener(
      'pointerdown',
      () => {
        const root = document.documentElement;
        if (!document.fullscreenElement && root.requestFullscreen) root.requestFullscreen().catch(() => {});
      },
      { capture: true, once: true },
    );
    window.addEventListener('contextmenu', (event) => event.preventDefault()); // a long touch
  }
})();
