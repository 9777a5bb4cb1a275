// The program, on a thread of its own: the page (page.js) hands it the
// canvas (an OffscreenCanvas), the compiled .wasm, the music and the address
// as arguments, and this worker runs the show, draws its pictures and paces it
// by its own animation frames. The page's thread is left to the page: it
// wakes only for the menu, the music's events and the page's own events, and
// the browser composites the canvas straight from here. A browser that cannot
// hand a canvas to a worker runs this same module on the page's thread
// (connect), the page's own canvas given to it.
import createZunk from './zunk.js';
import {
  Requests, SoundStart, ToPage, ToShow, kProgramMusic, kSnapshotFile, kTraceFile,
  receiver, reply,
} from './bridge.js';

// Figures of drawn pictures go to the page in batches, or when it asks.
const kDrawsPerBatch = 30;

// A test's hook: the show's clock (this thread's) runs `pace` times as fast,
// so that a whole real-time run takes seconds. The show is the same; its
// music, mixed at its own rate, cannot keep up.
function speedUp(pace) {
  const now = performance.now.bind(performance);
  const from = now();
  performance.now = () => from + (now() - from) * pace;
}

// The canvas's context, kept in memory rather than on the GPU: the show only
// puts images on it, which acceleration does not speed up, and WebKit's
// (2.50) web process crashes drawing an accelerated 2D canvas from a worker.
function unacceleratedContext(canvas) {
  return canvas.getContext('2d', { alpha: false, willReadFrequently: true });
}

// Runs the show for the page at the other end of `port` (an object with
// postMessage and onmessage, as a worker's scope is).
export function connect(port) {
  let program = null;
  let canvas = null;   // the page's canvas, handed over
  let context = null;
  let size = [0, 0];   // the canvas's size as the page last laid it out
  let hidden = false;  // the page's tab
  let frozen = false;
  let stillShown = false;
  let headless = false;
  let snapshot = false;
  let testing = false;  // the page's address asked for the test's figures
  let sound = { outcome: SoundStart.kNoOutput, failure: '' };  // as the menu's answer left it
  let draws = [];      // not yet sent: [retrace, due, drawn at]
  let firstPictureSent = false;
  const complaints = [];

  const post = (message, transfer) => port.postMessage(message, transfer ?? []);
  const requests = new Requests(post);

  function say(text) {
    post({ type: ToPage.say, text });
  }

  function sendDraws() {
    if (draws.length) post({ type: ToPage.draws, draws });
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

  // --- What the program calls (page_bridge.h) --------------------------------

  function readOutput(path, encoding) {
    try {
      return program.FS.readFile(path, encoding ? { encoding } : {});
    } catch {
      return null;
    }
  }

  function scratchCanvas(w, h) {
    if (typeof OffscreenCanvas === 'function') return new OffscreenCanvas(w, h);
    return Object.assign(document.createElement('canvas'), { width: w, height: h });
  }

  // The program's own PNG of that retrace, its colours as they are, shown
  // through the program's presenter.
  async function showStill(still) {
    const bitmap = await createImageBitmap(new Blob([still], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    // The program's picture, at its own size.
    const decoded = scratchCanvas(bitmap.width, bitmap.height).getContext('2d');
    decoded.drawImage(bitmap, 0, 0);
    const rgba = decoded.getImageData(0, 0, bitmap.width, bitmap.height).data;
    program.HEAPU8.set(rgba, program._zunk_still_pixels());
    post({ type: ToPage.screen });
    stillShown = true;
    program._zunk_still_show();
    // Handed to the screen with the next frame.
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }

  const page = {
    get soundFailure() {
      return sound.failure;
    },

    consoleWrite(text) {
      post({ type: ToPage.console, text });
    },

    // The visitor's answer; the page readies its sound before it replies.
    async consoleKey() {
      const answer = await requests.ask(ToPage.key, {}, { within: Infinity });
      sound = answer.sound ?? sound;
      return answer.code;
    },

    modeSet(mode, originMs) {
      post({ type: ToPage.modeSet, mode, origin: originMs });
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
        post({ type: ToPage.firstPicture, at });
      }
      if (!testing) return;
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

    // The page readied its sound when the menu was answered: the outcome is
    // known now, and the show goes on at once.
    soundStart(image, rate, loop, volumes, tick) {
      if (sound.outcome === SoundStart.kPlaying) {
        post({ type: ToPage.soundStart, image, loop, volumes, tick }, [image.buffer]);
      }
      return sound.outcome;
    },

    soundVolumes(volumes, tick) {
      post({ type: ToPage.soundVolumes, volumes, tick });
    },

    soundStop(tick) {
      post({ type: ToPage.soundStop, tick });
    },

    finish(code) {
      sendDraws();
      const finished = { type: ToPage.finish, code, at: performance.now(), complaints };
      if (headless) finished.trace = readOutput(kTraceFile, 'utf8') ?? '';
      const still = snapshot && code === 0 ? readOutput(kSnapshotFile) : null;
      if (!still) {
        post({ ...finished, done: true });
        return;
      }
      post(finished);
      showStill(still)
        .catch((error) => {
          console.warn('zunk: the snapshot could not be shown:', error);
          say('The snapshot could not be shown: this browser could not decode its picture.');
        })
        .finally(() => post({ type: ToPage.done }));
    },
  };

  let launch = null;  // the page's start message, kept for the show seen again

  function start(message) {
    ({ headless, snapshot, testing } = message);
    sound = message.sound ?? sound;
    size = message.size;
    hidden = message.hidden;
    if (message.canvas) {
      canvas = message.canvas;
      context = unacceleratedContext(canvas);
    }
    if (testing && message.pace > 1) speedUp(message.pace);
    launch = message;
    run();
  }

  // The show seen again: a new instance of the program, the compiled .wasm
  // and the music's bytes (which the runtime copies) reused.
  function again() {
    sound = { outcome: SoundStart.kNoOutput, failure: '' };
    draws = [];
    firstPictureSent = false;
    stillShown = false;
    complaints.length = 0;
    run();
  }

  function run() {
    createZunk({
      arguments: launch.args,
      page,
      instantiateWasm: (imports, done) => {
        WebAssembly.instantiate(launch.module, imports)
          .then((instance) => done(instance))
          .catch((error) => {
            console.error('zunk: the program could not start:', error);
            say('The show could not start: this browser could not run its program.');
          });
        return {};
      },
      preRun: [(module) => {
        program = module;
        // A module the site lacks leaves the show silent, as a missing file does.
        if (launch.music) module.FS.writeFile(kProgramMusic, new Uint8Array(launch.music));
        post({ type: ToPage.started, at: performance.now(), timeOrigin: performance.timeOrigin });
      }],
      printErr: (line) => {
        complaints.push(line);
        console.warn(line);
      },
      onAbort: (what) => {
        console.error('zunk: the program stopped:', what);
        say('The show stopped on an error of its own.');
      },
    });
  }

  const handlers = {
    [ToShow.start]: start,
    [ToShow.again]: again,

    [ToShow.size](message) {
      size = message.size;
      if (stillShown) program._zunk_still_show();
    },

    [ToShow.visibility](message) {
      hidden = message.hidden;
      if (hidden) for (const waiter of waiters) armTimer(waiter);
    },

    [ToShow.loaded]: (message) => reply(post, message),

    // The figures so far, for whoever measures the page.
    [ToShow.figures](message) {
      sendDraws();
      reply(post, message);
    },

    // A test's hook: the show stops where it is, its last picture left on the
    // canvas, so that a screenshot and the figures agree.
    [ToShow.freeze](message) {
      frozen = testing;
      sendDraws();
      reply(post, message);
    },
  };

  port.onmessage = receiver(handlers, requests);
}

if (typeof WorkerGlobalScope === 'function' && globalThis instanceof WorkerGlobalScope) connect(globalThis);
