// The page around the program: its address becomes the program's arguments;
// the program reaches the canvas, the console, the audio and the end of the
// run through the `page` object below. Figures of the run are kept in
// window.zunk for whoever measures it.
import createZunk from './zunk.js';

const query = new URLSearchParams(location.search);
const headless = query.has('headless');
const snapshot = query.get('snapshot');
const showing = !headless && snapshot === null;

const consoleText = document.getElementById('console');
const screen = document.getElementById('screen');
const notice = document.getElementById('notice');
const traceText = document.getElementById('trace');

// The VGA's dot clock: ticks per millisecond.
const kTicksPerMs = 25175;
const kWidth = 320;
const kHeight = 200;

const figures = {
  menuAt: null,          // ms after navigation: the menu's prompt on the page
  keyAt: null,           // the menu answered
  firstPictureAt: null,  // the first mode 13h picture drawn
  startedAt: null,       // the program's start (its .wasm compiled)
  finishedAt: null,
  draws: [],             // per drawn picture: retrace, its due time, when drawn
  code: null,
};
window.zunk = figures;

function say(text) {
  notice.textContent = text;
  notice.hidden = false;
}

// --- The console: the device menu ---------------------------------------

let consoleContent = '';
let keyWaiter = null;

function renderConsole() {
  consoleText.replaceChildren();
  for (const line of consoleContent.split(/(?<=\n)/)) {
    const item = /^([a-p])\.\s/.exec(line);
    if (item) {
      const span = document.createElement('span');
      span.dataset.key = item[1];
      span.textContent = line;
      consoleText.append(span);
    } else {
      consoleText.append(line);
    }
  }
}

function answer(key) {
  if (!keyWaiter) return;
  const resolve = keyWaiter;
  keyWaiter = null;
  figures.keyAt = performance.now();
  // The browser lets a page sound only from within a user's gesture: this
  // key or tap is it.
  if (key !== 'p') audio.unlock();
  resolve(key.charCodeAt(0));
}

document.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (keyWaiter && event.key.length === 1) {
    event.preventDefault();
    answer(event.key.toLowerCase());
  } else if (!keyWaiter && (event.key === 'f' || event.key === 'F')) {
    toggleFullscreen();
  }
});
consoleText.addEventListener('click', (event) => {
  const line = event.target.closest('[data-key]');
  if (line) answer(line.dataset.key);
});

// --- The picture ---------------------------------------------------------

const screenContext = screen.getContext('2d', { alpha: false });
let origin = 0;  // performance.now() at the mode set: tick 0 of the schedule
let stillShown = false;

// As the window does: the largest 4:3 rectangle, its canvas as many pixels
// as the screen has there. The program scales each picture to it (first by
// whole numbers, then filtered down, so no row is thicker than another), and
// the browser only copies it.
function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(innerWidth * ratio);
  const height = Math.round(innerHeight * ratio);
  const w = Math.max(4, Math.min(width, Math.floor(height * 4 / 3)));
  const h = Math.floor(w * 3 / 4);
  // A canvas given its size anew is cleared, even the same size.
  if (screen.width !== w || screen.height !== h) {
    screen.width = w;
    screen.height = h;
  }
  screen.style.width = `${w / ratio}px`;
  screen.style.height = `${h / ratio}px`;
  screen.style.left = `${(width - w) / 2 / ratio}px`;
  screen.style.top = `${(height - h) / 2 / ratio}px`;
  if (stillShown) program._zunk_still_show();
}
addEventListener('resize', layout);

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}
screen.addEventListener('dblclick', toggleFullscreen);

// --- Waiting for the next frame ------------------------------------------

// A hidden tab gets no animation frames: its waits end on timers instead
// (which the browser slows down), so the show catches up and its music
// events keep coming.
const waiters = new Set();
let frozen = false;

function wake(waiter) {
  if (frozen || !waiters.delete(waiter)) return;
  clearTimeout(waiter.timer);
  waiter.resolve();
}

function armTimer(waiter) {
  const ms = waiter.deadline < 0 ? 1000 : Math.max(0, waiter.deadline - performance.now());
  waiter.timer = setTimeout(() => wake(waiter), ms);
}

document.addEventListener('visibilitychange', () => {
  if (document.hidden) for (const waiter of waiters) armTimer(waiter);
});

// --- The music -------------------------------------------------------------

const audio = {
  context: null,
  node: null,
  replies: [],

  unlock() {
    if (this.context) return;
    try {
      this.context = new AudioContext({ sampleRate: 11025, latencyHint: 'interactive' });
      this.context.resume().catch(() => {});
    } catch (error) {
      page.soundFailure = `the page's audio could not start (${error.message})`;
    }
  },

  async running() {
    const context = this.context;
    if (context.state === 'running') return true;
    await Promise.race([context.resume(), new Promise((r) => setTimeout(r, 500))]);
    return context.state === 'running';
  },

  request(message, transfer) {
    return new Promise((resolve) => {
      this.replies.push(resolve);
      this.node.port.postMessage(message, transfer);
    });
  },

  // The sample frame of the worklet's timeline heard at tick `tick` of the
  // schedule (the output's latency included).
  frameAt(tick) {
    const context = this.context;
    const stamp = context.getOutputTimestamp();
    const when = origin + tick / kTicksPerMs;
    const contextTime = stamp.contextTime + (when - stamp.performanceTime) / 1000;
    return Math.round(contextTime * context.sampleRate);
  },
};

async function startSound(image, loop, volumes, tick) {
  audio.unlock();
  if (!audio.context) return 3;
  const context = audio.context;
  await context.audioWorklet.addModule('mixer_worklet.js');
  const module = await programWasm;
  audio.node = new AudioWorkletNode(context, 'zunk-mixer', {
    numberOfInputs: 0,
    outputChannelCount: [2],
    processorOptions: { module },
  });
  audio.node.port.onmessage = (event) => audio.replies.shift()?.(event.data);
  audio.node.connect(context.destination);
  if (!(await audio.running())) {
    page.soundFailure = 'the browser did not let the page play sound';
    return 3;
  }
  const reply = await audio.request(
    { type: 'start', image, rate: context.sampleRate, loop, volumes, frame: audio.frameAt(tick) },
    [image.buffer]);
  page.soundFailure = reply.detail;
  return reply.outcome;
}

// --- What the program calls ------------------------------------------------

const page = {
  soundFailure: '',

  consoleWrite(text) {
    consoleContent += text;
    renderConsole();
    if (figures.menuAt === null && consoleContent.includes('Select an output device')) {
      figures.menuAt = performance.now();
    }
  },

  consoleKey() {
    return new Promise((resolve) => { keyWaiter = resolve; });
  },

  modeSet(mode, nowMs) {
    if (mode !== 0x13) return;
    origin = nowMs;
    consoleText.hidden = true;
    screen.hidden = false;
    layout();
  },

  canvasSize() {
    return [screen.width, screen.height];
  },

  // The picture, scaled to the canvas, in the program's memory; only the
  // rectangles that changed are copied.
  // `at`: when the show stopped, the picture then the newest one due.
  draw(pixels, w, h, rects, k, dueTick, at) {
    const image = new ImageData(new Uint8ClampedArray(program.HEAPU8.buffer, pixels, w * h * 4), w, h);
    for (let i = 0; i < rects.length; i += 4) {
      screenContext.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    }
    if (k < 0) return;
    if (figures.firstPictureAt === null) figures.firstPictureAt = at;
    if (showing) figures.draws.push([k, origin + dueTick / kTicksPerMs, at]);
  },

  waitFrame(deadline) {
    return new Promise((resolve) => {
      const waiter = { resolve, deadline, timer: 0 };
      waiters.add(waiter);
      requestAnimationFrame(() => wake(waiter));
      if (document.hidden) armTimer(waiter);
    });
  },

  // The show goes on at once: the worklet is readied meanwhile (its
  // addModule and the mixer's instance take tens of milliseconds), and the
  // music then starts where its tick has gone. The events after it wait
  // their turn; each keeps its own frame. If the sound cannot start after
  // all, the page says so and the show runs on silent.
  soundStart(image, rate, loop, volumes, tick) {
    const silent = (why) => {
      page.soundFailure = why;
      say(`No sound: ${why}. The show runs silent.`);
    };
    audio.unlock();
    if (!audio.context) {
      silent(page.soundFailure || "the page's audio could not start");
      return 3;
    }
    audio.ready = startSound(image, loop, volumes, tick)
      .then((outcome) => {
        if (outcome !== 0) silent(page.soundFailure);
        return outcome === 0;
      })
      .catch((error) => {
        silent(`the page's audio could not start (${error.message})`);
        return false;
      });
    return 0;
  },

  soundVolumes(volumes, tick) {
    const frame = audio.frameAt(tick);
    audio.ready?.then((on) => on && audio.node.port.postMessage({ type: 'volumes', volumes, frame }));
  },

  soundStop(tick) {
    const frame = audio.frameAt(tick);
    audio.ready?.then((on) => on && audio.node.port.postMessage({ type: 'stop', frame }));
  },

  finish(code) {
    figures.finishedAt = performance.now();
    figures.code = code;
    if (code !== 0 && complaints.length) say(complaints.join('\n'));
    if (headless) {
      traceText.textContent = readOutput(kTraceFile, 'utf8') ?? '';
      traceText.hidden = false;
    }
    const still = snapshot !== null && code === 0 ? readOutput(kSnapshotFile) : null;
    if (!still) {
      document.title = 'done';
      return;
    }
    // The program's own PNG of that retrace, its colours as they are.
    createImageBitmap(new Blob([still], { type: 'image/png' }),
                      { colorSpaceConversion: 'none', premultiplyAlpha: 'none' })
      .then((bitmap) => {
        const decoded = new OffscreenCanvas(kWidth, kHeight).getContext('2d');
        decoded.drawImage(bitmap, 0, 0);
        const rgba = decoded.getImageData(0, 0, kWidth, kHeight).data;
        program.HEAPU8.set(rgba, program._zunk_still_pixels());
        consoleText.hidden = true;
        screen.hidden = false;
        stillShown = true;
        layout();
      })
      .catch((error) => say(`The snapshot could not be shown: ${error.message}`))
      .finally(() => { document.title = 'done'; });
  },
};

// A test's hook: the show stops where it is, its last picture left on the
// canvas, so that a screenshot and figures.draws agree.
figures.freeze = () => { frozen = true; };

// --- Start ---------------------------------------------------------------

// Both asked for at once, from the page's first moment (index.html preloads
// them): the program's .wasm and the music.
const programWasm = WebAssembly.compileStreaming(fetch('zunk.wasm'));
const music = await fetch('zunk.mod').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);

// Where a headless run writes its trace and a snapshot run its picture, in
// the program's file system, for the page to show when it ends.
const kTraceFile = '/zunk.trace';
const kSnapshotFile = '/snapshot.png';
let program = null;
const complaints = [];  // the program's standard error

function readOutput(path, encoding) {
  try {
    return program.FS.readFile(path, encoding ? { encoding } : {});
  } catch {
    return null;
  }
}

// The address as the program's command line: ?seed=N, ?device=L, ?headless,
// ?snapshot=K (the picture of retrace K, from the headless show).
const args = [];
if (query.has('seed')) args.push('--seed', query.get('seed'));
if (query.has('device')) args.push('--device', query.get('device'));
if (headless || snapshot !== null) args.push('--headless');
if (headless) args.push('--trace', kTraceFile);
if (snapshot !== null) args.push('--snapshot', `${snapshot}:${kSnapshotFile}`);

createZunk({
  arguments: args,
  page,
  // The .wasm compiled once, while it streams in: the program runs it, and
  // the worklet's mixer a second instance of it.
  instantiateWasm: (imports, done) => {
    programWasm.then((compiled) => WebAssembly.instantiate(compiled, imports))
      .then((instance) => done(instance))
      .catch((error) => say(`The program could not start: ${error.message}`));
    return {};
  },
  preRun: [(module) => {
    program = module;
    // A module the site lacks leaves the show silent, as a missing file does.
    if (music) module.FS.writeFile('/zunk.mod', new Uint8Array(music));
    figures.startedAt = performance.now();
  }],
  printErr: (line) => {
    complaints.push(line);
    console.warn(line);
  },
  onAbort: (what) => say(`The program stopped: ${what}`),
});
