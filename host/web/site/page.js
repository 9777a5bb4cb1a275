// The page around the program. The program runs in a worker of its own
// (show_worker.js), which draws on the canvas handed to it and paces the show
// by its own animation frames; this thread keeps what only a page can do:
// the address (the program's arguments), the menu on the page and its keys,
// the canvas's place, fullscreen, the audio (Web Audio lives here), and the
// end of the run. Figures of the run are kept in window.zunk for whoever
// measures it.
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

const figures = {
  menuAt: null,          // ms after navigation: the menu's prompt on the page
  keyAt: null,           // the menu answered
  firstPictureAt: null,  // the first mode 13h picture drawn
  startedAt: null,       // the program's start (its .wasm compiled)
  finishedAt: null,
  draws: [],             // per drawn picture: retrace, its due time, when drawn
  sound: [],             // per music event mixed: its kind, frame, frames late
  code: null,
};
window.zunk = figures;

function say(text) {
  notice.textContent = text;
  notice.hidden = false;
}

// Both asked for at once, from the page's first moment (index.html preloads
// them): the program's .wasm, compiled while it streams in (the worker runs
// it, and the music's worklet a second instance of it), and the music.
const programWasm = WebAssembly.compileStreaming(fetch('zunk.wasm'));
const musicFile = fetch('zunk.mod').then((r) => (r.ok ? r.arrayBuffer() : null)).catch(() => null);
const show = new Worker('show_worker.js', { type: 'module' });
const tell = (message, transfer) => show.postMessage(message, transfer ?? []);

// The worker's clock (performance.now() there) starts at its own origin:
// its times are moved onto this page's.
let workerOffset = 0;
const pageTime = (workerMs) => workerMs + workerOffset;

// --- The console: the device menu ---------------------------------------

let consoleContent = '';
let keyWanted = false;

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
  if (!keyWanted) return;
  keyWanted = false;
  figures.keyAt = performance.now();
  // The browser lets a page sound only from within a user's gesture: this
  // key or tap is it.
  if (key !== 'p') audio.unlock();
  tell({ type: 'key', code: key.charCodeAt(0), audio: audio.context !== null, failure: audio.failure });
}

document.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  if (keyWanted && event.key.length === 1) {
    event.preventDefault();
    answer(event.key.toLowerCase());
  } else if (!keyWanted && (event.key === 'f' || event.key === 'F')) {
    toggleFullscreen();
  }
});
consoleText.addEventListener('click', (event) => {
  const line = event.target.closest('[data-key]');
  if (line) answer(line.dataset.key);
});

// --- The picture ---------------------------------------------------------

// As the window does: the largest 4:3 rectangle, its canvas as many pixels
// as the screen has there. The program scales each picture to it (first by
// whole numbers, then filtered down, so no row is thicker than another), and
// the browser only copies it.
let canvasSize = [0, 0];

function layout() {
  const ratio = window.devicePixelRatio || 1;
  const width = Math.round(innerWidth * ratio);
  const height = Math.round(innerHeight * ratio);
  const w = Math.max(4, Math.min(width, Math.floor(height * 4 / 3)));
  const h = Math.floor(w * 3 / 4);
  screen.style.width = `${w / ratio}px`;
  screen.style.height = `${h / ratio}px`;
  screen.style.left = `${(width - w) / 2 / ratio}px`;
  screen.style.top = `${(height - h) / 2 / ratio}px`;
  if (canvasSize[0] !== w || canvasSize[1] !== h) {
    canvasSize = [w, h];
    tell({ type: 'size', size: canvasSize });
  }
}
addEventListener('resize', layout);

function showScreen() {
  consoleText.hidden = true;
  screen.hidden = false;
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}
screen.addEventListener('dblclick', toggleFullscreen);

document.addEventListener('visibilitychange', () => tell({ type: 'visibility', hidden: document.hidden }));

// --- The music -------------------------------------------------------------

let origin = 0;  // performance.now() at the mode set: tick 0 of the schedule

const audio = {
  context: null,
  node: null,
  ready: null,
  failure: '',
  replies: [],

  unlock() {
    if (this.context) return;
    try {
      // The larger buffers of 'playback' wake the browser's audio threads
      // half as often; the show runs far enough ahead of the canvas that its
      // music events still come before their samples are mixed.
      this.context = new AudioContext({ sampleRate: 11025, latencyHint: 'playback' });
      this.context.resume().catch(() => {});
    } catch (error) {
      this.failure = `the page's audio could not start (${error.message})`;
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

  // The worklet's frame heard at tick 0 of the schedule, read from the
  // running output once, at the music's start: every event after it keeps
  // to the schedule from there, as the native program's do, whatever the
  // jitter of the output's clock (Firefox's moves by up to a block of 128
  // frames from one reading to the next, enough to put two volume steps 5 ms
  // apart out of order, the second mixed late).
  frameZero: null,

  // The sample frame of the worklet's timeline heard at tick `tick` of the
  // schedule (the output's latency included).
  frameAt(tick) {
    const context = this.context;
    if (this.frameZero === null) {
      const { contextTime, performanceTime } = outputPosition(context);
      this.frameZero = (contextTime + (origin - performanceTime) / 1000) * context.sampleRate;
    }
    return Math.round(this.frameZero + (tick / kTicksPerMs / 1000) * context.sampleRate);
  },
};

// Where the output is: the context's time heard at a moment of the page's
// clock. The output's timestamp says so where it is true, and a true one
// lies in the past. WebKit's (2.50) does not: its performanceTime runs
// ahead of performance.now() and its outputLatency is 0, which would place
// the music's start, and every event with it, too early. There the position
// is currentTime less the output's latency.
function outputPosition(context) {
  const now = performance.now();
  const stamp = context.getOutputTimestamp?.();
  const plausible = stamp !== undefined && stamp.performanceTime > 0 &&
                    stamp.performanceTime <= now + 2 && stamp.contextTime <= context.currentTime;
  if (plausible) return stamp;
  return { contextTime: context.currentTime - (context.outputLatency || 0), performanceTime: now };
}

async function startSound(image, loop, volumes, tick) {
  const context = audio.context;
  await context.audioWorklet.addModule('mixer_worklet.js');
  const module = await programWasm;
  audio.node = new AudioWorkletNode(context, 'zunk-mixer', {
    numberOfInputs: 0,
    outputChannelCount: [2],
    processorOptions: { module },
  });
  audio.node.port.onmessage = ({ data }) => {
    if (data.applied) figures.sound.push([data.applied, data.frame, data.late]);
    else audio.replies.shift()?.(data);
  };
  audio.node.connect(context.destination);
  if (!(await audio.running())) {
    audio.failure = 'the browser did not let the page play sound';
    return false;
  }
  const reply = await audio.request(
    { type: 'start', image, rate: context.sampleRate, loop, volumes, frame: audio.frameAt(tick) },
    [image.buffer]);
  audio.failure = reply.detail;
  return reply.outcome === 0;
}

// The show goes on at once: the worklet is readied meanwhile (its addModule
// and the mixer's instance take tens of milliseconds), and the music then
// starts where its tick has gone. The events after it wait their turn; each
// keeps its own frame. If the sound cannot start after all, the page says so
// and the show runs on silent.
function soundStart({ image, loop, volumes, tick }) {
  const silent = (why) => say(`No sound: ${why}. The show runs silent.`);
  audio.unlock();
  if (!audio.context) {
    silent(audio.failure || "the page's audio could not start");
    return;
  }
  audio.ready = startSound(image, loop, volumes, tick)
    .then((on) => {
      if (!on) silent(audio.failure);
      return on;
    })
    .catch((error) => {
      silent(`the page's audio could not start (${error.message})`);
      return false;
    });
}

function soundEvent(event) {
  if (!audio.ready) return;
  audio.ready.then((on) => on && audio.node.port.postMessage({ ...event, frame: audio.frameAt(event.tick) }));
}

// --- What the worker says --------------------------------------------------

let updated = [];  // resolves of figures.update() and figures.freeze()

const handlers = {
  started({ at, timeOrigin }) {
    workerOffset = timeOrigin - performance.timeOrigin;
    figures.startedAt = pageTime(at);
  },

  console({ text }) {
    consoleContent += text;
    renderConsole();
    if (figures.menuAt === null && consoleContent.includes('Select an output device')) {
      figures.menuAt = performance.now();
    }
  },

  keyWanted() {
    keyWanted = true;
  },

  modeSet(message) {
    origin = pageTime(message.origin);
    showScreen();
  },

  firstPicture({ at }) {
    figures.firstPictureAt = pageTime(at);
  },

  draws({ draws }) {
    if (!showing) return;
    for (const [k, dueTick, at] of draws) {
      figures.draws.push([k, origin + dueTick / kTicksPerMs, pageTime(at)]);
    }
  },

  updated() {
    for (const resolve of updated.splice(0)) resolve();
  },

  soundStart,
  soundVolumes: (event) => soundEvent({ type: 'volumes', volumes: event.volumes, tick: event.tick }),
  soundStop: (event) => soundEvent({ type: 'stop', tick: event.tick }),

  say({ text }) {
    say(text);
  },

  screen: showScreen,

  finish({ code, at, complaints, trace, done }) {
    figures.finishedAt = pageTime(at);
    figures.code = code;
    if (code !== 0 && complaints.length) say(complaints.join('\n'));
    if (trace !== undefined) {
      traceText.textContent = trace;
      traceText.hidden = false;
    }
    if (done) document.title = 'done';
  },

  done() {
    document.title = 'done';
  },
};

show.onmessage = (event) => handlers[event.data.type](event.data);
show.onerror = (event) => say(`The program could not start: ${event.message}`);

// The figures so far from the worker (it sends them in batches).
figures.update = () => new Promise((resolve) => {
  updated.push(resolve);
  tell({ type: 'update' });
});

// A test's hook: the show stops where it is, its last picture left on the
// canvas, so that a screenshot and figures.draws agree.
figures.freeze = () => new Promise((resolve) => {
  updated.push(resolve);
  tell({ type: 'freeze' });
});

// --- Start ---------------------------------------------------------------

// The address as the program's command line: ?seed=N, ?device=L, ?headless,
// ?snapshot=K (the picture of retrace K, from the headless show).
const args = [];
if (query.has('seed')) args.push('--seed', query.get('seed'));
if (query.has('device')) args.push('--device', query.get('device'));
if (headless || snapshot !== null) args.push('--headless');
if (headless) args.push('--trace', '/zunk.trace');
if (snapshot !== null) args.push('--snapshot', `${snapshot}:/snapshot.png`);

layout();
// A headless run draws nothing: it keeps the canvas.
const canvas = headless ? null : screen.transferControlToOffscreen();
try {
  const [module, music] = await Promise.all([programWasm, musicFile]);
  tell({
    type: 'start', args, module, music, canvas, size: canvasSize, hidden: document.hidden,
    headless, snapshot: snapshot !== null,
  }, [canvas, music].filter(Boolean));
} catch (error) {
  say(`The program could not start: ${error.message}`);
}
