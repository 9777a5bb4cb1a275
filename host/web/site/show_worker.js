// The program, on a thread of its own: the page (page.js) hands it the
// canvas (an OffscreenCanvas), the compiled .wasm, the music and the address
// as arguments, and this worker runs the show, draws its pictures and paces it
// by its own animation frames. The page's thread is left to the page: it
// wakes only for the menu, the music's events and the page's own events, and
// the browser composites the canvas straight from here.
import createZunk from './zunk.js';

const kWidth = 320;
const kHeight = 200;
// Figures of drawn pictures go to the page in batches, or when it asks.
const kDrawsPerBatch = 30;

let program = null;
let canvas = null;   // the page's canvas, handed over
let context = null;
let size = [0, 0];   // the canvas's size as the page last laid it out
let hidden = false;  // the page's tab
let frozen = false;
let stillShown = false;
let headless = false;
let snapshot = false;
let audioKnownOff = false;  // the page said its audio cannot start
let soundFailure = '';
let keyWaiter = null;
let draws = [];      // not yet sent: [retrace, due, drawn at]
let firstPictureSent = false;
const complaints = [];
const kTraceFile = '/zunk.trace';
const kSnapshotFile = '/snapshot.png';

const post = (message, transfer) => postMessage(message, transfer ?? []);

function say(text) {
  post({ type: 'say', text });
}

function sendDraws() {
  if (draws.length) post({ type: 'draws', draws });
  draws = [];
}

// --- Waiting for the next frame ------------------------------------------

// A hidden tab gets no animation frames: its waits end on timers instead
// (which the browser slows down), so the show catches up and its music
// events keep coming.
const waiters = new Set();

function wake(waiter) {
  if (frozen || !waiters.delete(waiter)) return;
  clearTimeout(waiter.timer);
  waiter.resolve();
}

function armTimer(waiter) {
  const ms = waiter.deadline < 0 ? 1000 : Math.max(0, waiter.deadline - performance.now());
  waiter.timer = setTimeout(() => wake(waiter), ms);
}

// The canvas's context, kept in memory rather than on the GPU: the show only
// puts images on it, which acceleration does not speed up, and WebKit's
// (2.50) web process crashes drawing an accelerated 2D canvas from a worker.
function unacceleratedContext(offscreen) {
  return offscreen.getContext('2d', { alpha: false, willReadFrequently: true });
}

// --- What the program calls ------------------------------------------------

function readOutput(path, encoding) {
  try {
    return program.FS.readFile(path, encoding ? { encoding } : {});
  } catch {
    return null;
  }
}

// The program's own PNG of that retrace, its colours as they are, shown
// through the program's presenter.
async function showStill(still) {
  const bitmap = await createImageBitmap(new Blob([still], { type: 'image/png' }),
                                         { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
  const decoded = new OffscreenCanvas(kWidth, kHeight).getContext('2d');
  decoded.drawImage(bitmap, 0, 0);
  const rgba = decoded.getImageData(0, 0, kWidth, kHeight).data;
  program.HEAPU8.set(rgba, program._zunk_still_pixels());
  post({ type: 'screen' });
  stillShown = true;
  program._zunk_still_show();
  // Handed to the screen with the next frame.
  await new Promise((resolve) => requestAnimationFrame(resolve));
}

const page = {
  get soundFailure() {
    return soundFailure;
  },

  consoleWrite(text) {
    post({ type: 'console', text });
  },

  consoleKey() {
    post({ type: 'keyWanted' });
    return new Promise((resolve) => { keyWaiter = resolve; });
  },

  modeSet(mode, nowMs) {
    if (mode !== 0x13) return;
    post({ type: 'modeSet', origin: nowMs });
  },

  // Asked before each picture: the page's latest layout is applied then. A
  // canvas given its size anew is cleared, even the same size.
  canvasSize() {
    if (canvas && (canvas.width !== size[0] || canvas.height !== size[1])) {
      canvas.width = size[0];
      canvas.height = size[1];
    }
    return size;
  },

  // The picture, scaled to the canvas, in the program's memory; only the
  // rectangles that changed are copied.
  // `at`: when the show stopped, the picture then the newest one due.
  draw(pixels, w, h, rects, k, dueTick, at) {
    if (!context) return;
    const image = new ImageData(new Uint8ClampedArray(program.HEAPU8.buffer, pixels, w * h * 4), w, h);
    for (let i = 0; i < rects.length; i += 4) {
      context.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
    }
    if (k < 0) return;
    if (!firstPictureSent) {
      firstPictureSent = true;
      post({ type: 'firstPicture', at });
    }
    draws.push([k, dueTick, at]);
    if (draws.length >= kDrawsPerBatch) sendDraws();
  },

  waitFrame(deadline) {
    return new Promise((resolve) => {
      const waiter = { resolve, deadline, timer: 0 };
      waiters.add(waiter);
      requestAnimationFrame(() => wake(waiter));
      if (hidden) armTimer(waiter);
    });
  },

  // The page starts the music; the show goes on at once. Only when the page
  // has already said its audio cannot start is the answer "no output".
  soundStart(image, rate, loop, volumes, tick) {
    post({ type: 'soundStart', image, loop, volumes, tick }, [image.buffer]);
    return audioKnownOff ? 3 : 0;
  },

  soundVolumes(volumes, tick) {
    post({ type: 'soundVolumes', volumes, tick });
  },

  soundStop(tick) {
    post({ type: 'soundStop', tick });
  },

  finish(code) {
    sendDraws();
    const finished = { type: 'finish', code, at: performance.now(), complaints };
    if (headless) finished.trace = readOutput(kTraceFile, 'utf8') ?? '';
    const still = snapshot && code === 0 ? readOutput(kSnapshotFile) : null;
    if (!still) {
      post({ ...finished, done: true });
      return;
    }
    post(finished);
    showStill(still)
      .catch((error) => say(`The snapshot could not be shown: ${error.message}`))
      .finally(() => post({ type: 'done' }));
  },
};

// --- What the page says ----------------------------------------------------

const handlers = {
  start(message) {
    ({ headless, snapshot } = message);
    size = message.size;
    hidden = message.hidden;
    if (message.canvas) {
      canvas = message.canvas;
      context = unacceleratedContext(canvas);
    }
    createZunk({
      arguments: message.args,
      page,
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(message.module, imports)
          .then((instance) => done(instance))
          .catch((error) => say(`The program could not start: ${error.message}`));
        return {};
      },
      preRun: [(module) => {
        program = module;
        // A module the site lacks leaves the show silent, as a missing file does.
        if (message.music) module.FS.writeFile('/zunk.mod', new Uint8Array(message.music));
        post({ type: 'started', at: performance.now(), timeOrigin: performance.timeOrigin });
      }],
      printErr: (line) => {
        complaints.push(line);
        console.warn(line);
      },
      onAbort: (what) => say(`The program stopped: ${what}`),
    });
  },

  key(message) {
    audioKnownOff = !message.audio;
    soundFailure = message.failure;
    const resolve = keyWaiter;
    keyWaiter = null;
    resolve?.(message.code);
  },

  size(message) {
    size = message.size;
    if (stillShown) program._zunk_still_show();
  },

  visibility(message) {
    hidden = message.hidden;
    if (hidden) for (const waiter of waiters) armTimer(waiter);
  },

  // The figures so far, for whoever measures the page.
  update() {
    sendDraws();
    post({ type: 'updated' });
  },

  // A test's hook: the show stops where it is, its last picture left on the
  // canvas, so that a screenshot and the figures agree.
  freeze() {
    frozen = true;
    sendDraws();
    post({ type: 'updated' });
  },
};

onmessage = (event) => handlers[event.data.type](event.data);
