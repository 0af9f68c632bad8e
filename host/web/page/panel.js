// The live panel page: `/` shows every window at its panel position, scaled to
// fit, with a bar; `/window/N` shows window N alone at 1:1 (`?fit=1` scales it
// to fill the screen). The server pushes each gauge place's image when the
// gauge's evaluation changed (server-sent events); presses go back as pointer
// events. `window.livePanel` exposes counters for the tests and benchmark.
'use strict';

// The server takes a POST only as JSON (a page of another site cannot send it).
const JSON_BODY = { 'Content-Type': 'application/json' };

(async function main() {
  const match = location.pathname.match(/^\/window\/(-?\d+)$/);
  const single = match ? Number(match[1]) : null;
  const fit = single === null || new URLSearchParams(location.search).get('fit') === '1';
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

  const layout = await (await fetch('/api/layout')).json();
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
      views.set(id, { view, canvas, context: canvas.getContext('2d'), shown: 0, drawing: Promise.resolve() });
      attachPointer(view, canvas);
    }
    const flag = document.createElement('div');
    flag.className = 'linkflag';
    flag.appendChild(document.createElement('span'));
    div.appendChild(flag);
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
  const decode = decoder || decodeHere;

  function show(id, base64, frame, x, y) {
    const place = views.get(id);
    if (!place) return; // a view of another window
    const whole = x === undefined;
    live.received += 1;
    const image = decode(base64);
    place.drawing = Promise.all([image, place.drawing]).then(([bitmap]) => {
      if (whole) place.context.clearRect(0, 0, place.canvas.width, place.canvas.height);
      place.context.drawImage(bitmap, whole ? 0 : x, whole ? 0 : y);
      bitmap.close();
      place.shown += 1;
      live.images += 1;
      live.drawn[id] = performance.now();
      live.drawnFrame[id] = frame;
      if (!live.ready && [...views.values()].every((p) => p.shown > 0)) live.ready = true;
    }).catch(() => {});
  }

  // A page of one window takes only that window's images.
  const events = new EventSource('/api/events' + (single === null ? '' : '?window=' + single));
  events.addEventListener('update', (event) => {
    live.events += 1;
    live.bytes += event.data.length;
    const update = JSON.parse(event.data);
    for (const [id, image, x, y] of update.views) show(id, image, update.frame, x, y);
    for (const cue of update.sounds) play(cue);
    if (update.status) showStatus(update.status);
  });
  if (views.size === 0) live.ready = true;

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
    document.body.classList.toggle('link-down', down);
    const text = link.state === 'lost' ? `${name.toUpperCase()} LINK LOST` : `WAITING FOR ${name.toUpperCase()}`;
    for (const flag of document.querySelectorAll('.linkflag span')) flag.textContent = text;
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
})();
