// The page around the program. The program runs in a worker of its own
// (show_worker.js), which draws on the canvas handed to it and paces the show
// by its own animation frames; this thread keeps what only a page can do:
// the address (the program's arguments), the menu on the page and its keys,
// the canvas's place, fullscreen, the audio (Web Audio lives here), and the
// end of the run. A browser that cannot hand a canvas to a worker runs the
// program here instead. Whatever keeps the show or its music from running
// is said on the page, in one line; the detail goes to the console.
import {
  FromMixer, Requests, SoundStart, ToMixer, ToPage, ToShow, kMixerScript, kMusicFile, kProgramWasm,
  kMode13h, kRequestMs, kSampleRate, kScriptsMs, kSoundWaitMs, kTicksPerMs, kTicksPerSecond, receiver, reply,
} from './bridge.js';

const query = new URLSearchParams(location.search);
const headless = query.has('headless');
const snapshot = query.get('snapshot');
const showing = !headless && snapshot === null;
// ?test: the figures and hooks a test reads (window.zunk); a visitor runs without them.
const testing = query.has('test');
// How much of the music's output a test may ask for, from its first sample.
const kTapSeconds = 12;

const consoleText = document.getElementById('console');
const screen = document.getElementById('screen');
const notice = document.getElementById('notice');
const hintText = document.getElementById('hint');
const traceText = document.getElementById('trace');

// One run's figures, the times in ms after navigation.
const runFigures = () => ({
  menuAt: null,          // the menu's prompt on the page
  keyAskedAt: null,      // the program waiting for the menu's answer
  keyAt: null,           // the menu answered
  soundReadyAt: null,    // the audio output running and the mixer ready (or given up)
  firstPictureAt: null,  // the first mode 13h picture drawn
  startedAt: null,       // the program's start (its .wasm compiled)
  finishedAt: null,
  draws: [],             // per drawn picture: retrace, its due time, when drawn
  sound: [],             // per music event mixed: its kind, frame, frames late
  code: null,
});
const figures = { runs: 1, ...runFigures() };

function say(text) {
  notice.textContent = text;
  notice.hidden = false;
}

// The show cannot run here: the line says why, and nothing else starts.
class Refusal extends Error {}

// What the server said to a file the page could not use, in a visitor's words.
function serverAnswer(response) {
  if (response.status === 404) return 'not found on the server';
  return `the server answered ${response.status}${response.statusText ? ` ${response.statusText}` : ''}`;
}

async function fetchOk(file) {
  let response;
  try {
    response = await fetch(file);
  } catch (error) {
    console.error(`zunk: ${file}:`, error);
    return { trouble: 'the server could not be reached' };
  }
  return response.ok ? { response } : { trouble: serverAnswer(response) };
}

// The first of `files` the server does not give, and what it said.
async function missingFile(files) {
  for (const file of files) {
    const { trouble } = await fetchOk(file);
    if (trouble) return `${file}: ${trouble}`;
  }
  return null;
}

// --- What the browser must have ------------------------------------------

// (func (result v128) i32.const 0 i8x16.splat i8x16.popcnt)
const kSimdProbe = new Uint8Array([
  0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15,
  253, 98, 11,
]);

function hasWasmSimd() {
  try {
    return typeof WebAssembly === 'object' && WebAssembly.validate(kSimdProbe);
  } catch {
    return false;
  }
}

const canTransfer = typeof OffscreenCanvas === 'function' &&
    typeof HTMLCanvasElement.prototype.transferControlToOffscreen === 'function';

// The program's worker, if this browser has module workers (one that knows
// them reads the option's `type`) and can hand a canvas to one.
function moduleWorker() {
  if (!canTransfer || typeof Worker !== 'function') return null;
  let asked = false;
  const worker = new Worker('show_worker.js', { get type() { asked = true; return 'module'; } });
  if (asked) return worker;
  worker.terminate();
  return null;
}

// --- The program's thread --------------------------------------------------

// Two ends of a channel on this thread, for the program when it cannot have
// a worker: messages pass as a worker's would, after the sender's turn, but
// uncopied.
function localPorts() {
  const ends = [{ onmessage: null }, { onmessage: null }];
  ends.forEach((end, i) => {
    const other = ends[1 - i];
    end.postMessage = (data) => queueMicrotask(() => other.onmessage?.({ data }));
  });
  return ends;
}

let drawsInWorker = false;
const kWorkerScripts = ['show_worker.js', 'bridge.js', 'zunk.js'];

async function openShow() {
  const worker = moduleWorker();
  if (worker) {
    drawsInWorker = true;
    worker.onerror = async (event) => {
      event.preventDefault();
      console.error('zunk: the program\'s worker failed:', event.message);
      const missing = await missingFile(kWorkerScripts);
      say(missing ? `The show could not be loaded (${missing})`
                  : 'The show could not start: its program failed in this browser');
    };
    return worker;
  }
  console.info('zunk: this browser cannot draw from a worker; the program runs on the page\'s thread');
  const [pageEnd, showEnd] = localPorts();
  try {
    const { connect } = await import('./show_worker.js');
    connect(showEnd);
  } catch (error) {
    console.error('zunk: the program could not be loaded:', error);
    const missing = await missingFile(['show_worker.js', 'zunk.js']);
    throw new Refusal(missing ? `The show could not be loaded (${missing})`
                              : 'The show could not start: its program failed in this browser');
  }
  return pageEnd;
}

// Firefox (153) fires no error at a module worker when one of several
// scripts it imports is refused: a worker whose scripts are late has them
// looked at, and one the server does not give is named. (A worker merely
// slow is left to come.)
function whenScriptsLate(showRequests) {
  showRequests.ask(ToShow.loaded, {}, { within: kScriptsMs }).catch(async () => {
    const missing = await missingFile(kWorkerScripts);
    if (missing) say(`The show could not be loaded (${missing})`);
  });
}

// --- The files -------------------------------------------------------------

async function compileProgram() {
  const { response, trouble } = await fetchOk(kProgramWasm);
  if (trouble) throw new Refusal(`The show could not be loaded (${kProgramWasm}: ${trouble})`);
  try {
    // Compiled while it streams in, when the server names its type.
    if (response.headers.get('content-type') === 'application/wasm') {
      return await WebAssembly.compileStreaming(response);
    }
    return await WebAssembly.compile(await response.arrayBuffer());
  } catch (error) {
    console.error(`zunk: ${kProgramWasm} did not compile:`, error);
    throw new Refusal(`The show could not be loaded (${kProgramWasm}: damaged on its way here); try reloading`);
  }
}

// The music's bytes, or what kept them from the page.
async function loadMusic() {
  const { response, trouble } = await fetchOk(kMusicFile);
  if (trouble) return { trouble };
  try {
    return { bytes: await response.arrayBuffer() };
  } catch (error) {
    console.error(`zunk: ${kMusicFile}:`, error);
    return { trouble: 'cut off on its way here' };
  }
}

// --- The console: the device menu ---------------------------------------

let consoleContent = '';

// A menu line is an element of its own, its line break outside it, so that
// a touch screen can give it a finger's height.
function renderConsole() {
  consoleText.replaceChildren();
  for (const line of consoleContent.split(/(?<=\n)/)) {
    const item = /^([a-p])\.\s/.exec(line);
    if (item) {
      const span = document.createElement('span');
      span.dataset.key = item[1];
      span.textContent = line.replace(/\n$/, '');
      consoleText.append(span, line.endsWith('\n') ? '\n' : '');
    } else {
      consoleText.append(line);
    }
  }
}

// The page's own words under the text screen.
function hint(text) {
  hintText.textContent = text;
  hintText.hidden = !text;
}

// --- The keys ----------------------------------------------------------------

// What a key does: until the show's mode set it is the program's, to answer
// its menu; during the show "f" toggles fullscreen; after it any key or tap
// starts the show again.
let stage = 'menu';

// The program reads keys only for its menu, and its text reaches the page
// before it asks: a key typed before it asks is kept, in order, and each of
// its requests takes the first kept (as a terminal's typeahead does).
const typedAhead = [];
let keyRequest = null;  // the program's request for the menu's answer

function typed(key) {
  // A browser lets a page sound only from within a visitor's gesture: a
  // letter that may name a device opens the output now, however long before
  // the program reads it.
  if (/^[a-o]$/.test(key)) openOutput();
  typedAhead.push(key);
  answerIfAsked();
}

function answerIfAsked() {
  if (keyRequest && typedAhead.length) answer(typedAhead.shift());
}

// A line of the menu other than "no sound" readies the sound first, at most
// kSoundWaitMs: the show's mode set follows the answer.
async function answer(key) {
  const request = keyRequest;
  keyRequest = null;
  figures.keyAt = performance.now();
  const device = /^[a-o]$/.test(key) && consoleText.querySelector(`[data-key="${key}"]`) !== null;
  const sound = device ? await readySound() : undefined;
  // A show without sound keeps no output running (one readied while the
  // menu showed may be, where the browser lets a page sound at once).
  if (!device && audio.readied?.outcome !== SoundStart.kPlaying) audio.context?.suspend().catch(() => {});
  reply(tell, request, { code: key.charCodeAt(0), sound });
}

// From the mode set the program reads no key: what was typed ahead is let go.
function keysToTheShow() {
  stage = 'show';
  typedAhead.length = 0;
  keyRequest = null;
  hint('');
}

// The keys index.html kept before this script came: the first typed ahead.
function takeEarlyKeys() {
  document.removeEventListener('keydown', window.zunkEarlyKey);
  for (const key of window.zunkEarlyKeys?.splice(0) ?? []) typed(key);
}

const kModifiers = new Set(['Shift', 'Control', 'Alt', 'AltGraph', 'Meta', 'CapsLock', 'Tab']);

document.addEventListener('keydown', (event) => {
  if (event.ctrlKey || event.altKey || event.metaKey || event.repeat) return;
  if (stage === 'menu' && event.key.length === 1) {
    event.preventDefault();
    typed(event.key.toLowerCase());
  } else if (stage === 'show' && (event.key === 'f' || event.key === 'F')) {
    toggleFullscreen();
  } else if (stage === 'ended' && !kModifiers.has(event.key)) {
    event.preventDefault();
    startAgain();
  }
});
document.addEventListener('click', (event) => {
  const line = event.target.closest?.('#console [data-key]');
  if (stage === 'menu' && line) typed(line.dataset.key);
  else if (stage === 'ended') startAgain();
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
    tell({ type: ToShow.size, size: canvasSize });
  }
}

function showScreen() {
  consoleText.hidden = true;
  screen.hidden = false;
}

function toggleFullscreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else document.documentElement.requestFullscreen?.().catch(() => {});
}
screen.addEventListener('dblclick', toggleFullscreen);

// --- The end, and the show again --------------------------------------------

// The program returns to the text mode at its end, whose screen the mode set
// clears; the pictures still queued are drawn before the end comes.
let textMode = false;

function textModeSet() {
  textMode = true;
  consoleContent = '';
}

function showTheEnd() {
  stage = 'ended';
  screen.hidden = true;
  renderConsole();
  consoleText.hidden = false;
  hint('The show has ended. Press a key or tap to see it again.');
}

// The same program, anew, with the address's options (a new seed unless
// the address names one); the page, its canvas and its sound stay.
function startAgain() {
  stage = 'menu';
  textMode = false;
  consoleContent = '';
  renderConsole();
  hint('');
  notice.hidden = true;
  document.title = 'zunk';
  forgetFailedSound();
  Object.assign(figures, runFigures(), { runs: figures.runs + 1 });
  tell({ type: ToShow.again });
}

// --- The music -------------------------------------------------------------

let origin = 0;  // performance.now() at which tick 0 of the schedule is shown and heard
let music = null;  // { bytes } or { trouble }, once loaded

const audio = {
  context: null,
  refusal: null,  // why the output would not resume, if it said
  trouble: null,  // why there is no output to open: the silent outcome
  node: null,
  mixer: null,   // settles with the mixer's readiness, begun while the menu shows
  ready: null,    // settles with the sound's readiness: { outcome, notice }
  readied: null,  // what it settled with
  started: null,  // settles with whether the mixer took the show's start
  requests: new Requests((message, transfer) => audio.node.port.postMessage(message, transfer)),

  // The worklet's frame heard at tick 0 of the schedule, read from the
  // running output at the music's start and kept: every event after it keeps
  // to the schedule from there, as the native program's do, whatever the
  // jitter of the output's clock (Firefox's moves by up to a block of 128
  // frames from one reading to the next, enough to put two volume steps 5 ms
  // apart out of order, the second mixed late). A reading far ahead of the
  // kept one is a clock that has settled elsewhere (WebKit's, read in the
  // first moments of its output, is a quarter of a second off): taken anew
  // at once, or every event after it comes late. A reading far behind is
  // most often one taken while the audio thread was held up (a busy
  // machine): the kept one goes on unless the clock stays behind.
  frameZero: null,
  behindSince: null,  // performance.now() of the first of the readings far behind, in a row

  // The sample frame of the worklet's timeline heard at tick `tick` of the
  // schedule (the output's latency included): the frame of tick 0, and the
  // frames the virtual clock's mix puts between tick 0 and `tick`.
  frameAt(tick) {
    const context = this.context;
    const { contextTime, performanceTime } = outputPosition(context);
    const zero = Math.round((contextTime + (origin - performanceTime) / 1000) * context.sampleRate);
    const far = kSettleSeconds * context.sampleRate;
    const now = performance.now();
    const behind = this.frameZero !== null && zero < this.frameZero - far;
    if (!behind) this.behindSince = null;
    else this.behindSince ??= now;
    if (this.frameZero === null || zero > this.frameZero + far ||
        (behind && now - this.behindSince > kStaysBehindMs)) {
      this.frameZero = zero;
      this.behindSince = null;
    }
    return this.frameZero + Math.floor(tick * context.sampleRate / kTicksPerSecond);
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

// A reading of the output's position further than this from the one kept is
// a clock that has moved: more than its clock jitters (Firefox's by a block
// of 128 frames; WebKit's readings lag by up to 47 ms, as its output is
// rendered in bursts), less than the show's lead over the canvas, so that an
// error kept is never one that makes an event late.
const kSettleSeconds = 0.075;
// How long the readings must stay far behind before the clock is taken to
// have fallen behind for good: longer than the audio thread of a busy
// machine is held up.
const kStaysBehindMs = 500;

// A music start mixed later than this has lost notes a visitor hears.
const kStartCutFrames = kSampleRate * 0.05;

// How long an output may take to run before the page says there is none:
// longer than the show waits for it, since an output that starts late still
// has the music join the show (Firefox's takes 1.9 s to start again after
// an earlier one of the browser's has closed, as on a reload).
const kOutputWaitMs = 2 * kSoundWaitMs;

const silent = (cause) => ({ outcome: SoundStart.kNoOutput, notice: `No sound: ${cause}; the show runs silent` });

// Resolves true once the output runs (its clock moving), false at `deadline`.
function outputRunning(context, deadline) {
  return new Promise((resolve) => {
    const poll = () => {
      if (context.state === 'running' && context.currentTime > 0) resolve(true);
      else if (context.state === 'closed' || performance.now() >= deadline) resolve(false);
      else setTimeout(poll, 10);
    };
    poll();
  });
}

// The audio output, opened once, while the menu shows: a browser lets a
// context made before any gesture exist, suspended until the visitor's key
// or tap resumes it (openOutput), so that everything else the sound needs is
// ready by then. Null when there is none (audio.trouble says why).
function makeOutput() {
  if (audio.context || audio.trouble) return audio.context;
  const Context = globalThis.AudioContext ?? globalThis.webkitAudioContext;
  if (typeof Context !== 'function') {
    audio.trouble = silent('this browser has no Web Audio');
    return null;
  }
  try {
    // The larger buffers of 'playback' wake the browser's audio threads
    // half as often; the show runs far enough ahead of the canvas that its
    // music events still come before their samples are mixed.
    audio.context = new Context({ sampleRate: kSampleRate, latencyHint: 'playback' });
  } catch (error) {
    console.warn('zunk: no AudioContext:', error);
    audio.trouble = silent('the browser could not open an audio output');
    return null;
  }
  return audio.context;
}

// The output let run, from within the visitor's gesture (the key or tap
// that answers the menu, or one typed ahead of it).
function openOutput() {
  const context = makeOutput();
  context?.resume().catch((error) => { audio.refusal = error; });
  return context;
}

// A show seen again keeps the sound that was readied for it; one that could
// not be is tried anew, from the next gesture.
function forgetFailedSound() {
  if (!audio.readied || audio.readied.outcome === SoundStart.kPlaying) return;
  audio.node?.disconnect();
  audio.context?.close().catch(() => {});
  Object.assign(audio, {
    context: null, refusal: null, trouble: null, node: null, mixer: null, ready: null, readied: null,
  });
}

// The mixer made in the output's worklet and the music checked by it: what
// needs no gesture, begun as soon as the output exists. Settles with the
// sound's readiness as far as the mixer goes: { outcome, notice }.
async function loadMixer(context) {
  try {
    await context.audioWorklet.addModule(kMixerScript);
  } catch (error) {
    console.warn('zunk: the mixer\'s script:', error);
    const missing = await missingFile([kMixerScript]);
    return silent(`the music's mixer could not be loaded${missing ? ` (${missing})` : ''}`);
  }
  const module = await programWasm;
  const { id, replied } = audio.requests.open('ready');
  audio.node = new AudioWorkletNode(context, 'zunk-mixer', {
    numberOfInputs: 0,
    outputChannelCount: [2],
    processorOptions: { module, ready: id },
  });
  audio.node.port.onmessage = receiver({
    [FromMixer.applied]: ({ event, frame, late }) => {
      figures.sound.push([event, frame, late]);
      if (event === ToMixer.start && late > kStartCutFrames) say('The sound was slow to start: the music joined the show late');
    },
  }, audio.requests);
  audio.node.connect(context.destination);
  const made = await replied.catch((error) => ({ outcome: SoundStart.kNoOutput, detail: error.message }));
  if (made.outcome !== SoundStart.kPlaying) {
    console.warn('zunk: the mixer did not start:', made.detail);
    return silent('the music\'s mixer could not start in this browser');
  }
  const { bytes } = await musicLoaded;
  if (!bytes) return { outcome: SoundStart.kPlaying, notice: '' };  // prepareSound says why not
  const checked = await audio.requests.ask(ToMixer.check, { file: new Uint8Array(bytes) })
    .catch((error) => ({ outcome: SoundStart.kNoOutput, detail: error.message }));
  if (checked.outcome === SoundStart.kNoOutput) {
    console.warn('zunk: the mixer did not check the music:', checked.detail);
    return silent('the music\'s mixer stopped answering');
  }
  if (checked.outcome !== SoundStart.kPlaying) {
    return { outcome: checked.outcome,
             notice: `The music could not be loaded (${kMusicFile}: ${checked.detail}); the show runs silent` };
  }
  return { outcome: SoundStart.kPlaying, notice: '' };
}

// Everything of the sound that needs no gesture, readied while the menu
// shows: the output (suspended where the browser wants a gesture first),
// its worklet, the mixer and the music checked.
function readyMixer() {
  const context = makeOutput();
  if (!context?.audioWorklet || audio.mixer) return;
  audio.mixer = loadMixer(context).catch((error) => {
    console.error('zunk: the music\'s mixer could not be made:', error);
    return silent('the page\'s audio could not start');
  });
}

// The audio output running, the mixer made and the music checked by it.
async function prepareSound(deadline) {
  if (music.trouble) {
    return { outcome: SoundStart.kNoOutput,
             notice: `The music could not be loaded (${kMusicFile}: ${music.trouble}); the show runs silent` };
  }
  const context = openOutput();
  if (!context) return audio.trouble;
  if (!context.audioWorklet) return silent('this browser\'s Web Audio lacks AudioWorklet, which mixes the music');
  readyMixer();
  if (!(await outputRunning(context, deadline))) {
    const refusal = audio.refusal;
    console.warn(`zunk: the audio output is ${context.state}`, refusal ?? '');
    // Without any gesture on the page yet, a browser's rule on sound keeps
    // it suspended; after one, a suspended output has no device behind it.
    const refused = refusal?.name === 'NotAllowedError' ||
        navigator.getAutoplayPolicy?.('audiocontext') === 'disallowed' ||
        navigator.userActivation?.hasBeenActive === false;
    return silent(refused ? 'the browser did not allow this page to play sound'
                          : 'no sound output started (is a sound device connected?)');
  }
  // Its script's load has no deadline of its own.
  const stuck = new Promise((resolve) => setTimeout(
    () => resolve(silent('the music\'s mixer did not load')), deadline + kRequestMs - performance.now()));
  return Promise.race([audio.mixer, stuck]);
}

// The sound readied within kSoundWaitMs, so that the music is mixed from its
// first sample; past that the show starts, and the music joins it at its
// place once ready.
async function readySound() {
  if (audio.readied?.outcome === SoundStart.kPlaying) {
    figures.soundReadyAt = performance.now();
    return { outcome: SoundStart.kPlaying, failure: '' };
  }
  // Before any gesture a suspended output is the browser's rule on sound,
  // which waiting longer does not change: it is said within the show's wait.
  const gestured = navigator.userActivation?.hasBeenActive !== false;
  const patience = gestured ? kOutputWaitMs : kSoundWaitMs - 100;
  audio.ready = prepareSound(performance.now() + patience).catch((error) => {
    console.error('zunk: the sound could not start:', error);
    return silent('the page\'s audio could not start');
  });
  audio.ready.then((ready) => { audio.readied = ready; });
  const late = { late: true };
  const first = await Promise.race([audio.ready, new Promise((r) => setTimeout(() => r(late), kSoundWaitMs))]);
  figures.soundReadyAt = performance.now();
  if (first !== late) {
    if (first.notice) say(first.notice);
    return { outcome: first.outcome, failure: first.notice };
  }
  // Ready past the wait yet within the show's lead, the music is still on
  // its tick: the page says it was slow only when its start is mixed late.
  audio.ready.then((ready) => { if (ready.notice) say(ready.notice); });
  return { outcome: SoundStart.kPlaying, failure: '' };
}

function soundStart({ image, loop, volumes, tick }) {
  audio.started = audio.ready.then(async (ready) => {
    if (ready.outcome !== SoundStart.kPlaying) return false;
    const rate = audio.context.sampleRate;
    const start = {
      image, rate, loop, volumes, frame: audio.frameAt(tick), origin: audio.frameAt(0),
      tap: testing ? kTapSeconds * rate : 0,
    };
    const started = await audio.requests.ask(ToMixer.start, start, { transfer: [image.buffer] })
      .catch((error) => ({ outcome: SoundStart.kNoOutput, detail: error.message }));
    if (started.outcome === SoundStart.kPlaying) return true;
    console.warn('zunk: the mixer did not start the music:', started.detail);
    say(silent(started.detail).notice);
    return false;
  });
}

function soundEvent(event) {
  if (!audio.started) return;
  event.frame = audio.frameAt(event.tick);
  audio.started.then((on) => on && audio.node.port.postMessage(event));
}

// --- What the program's thread says ----------------------------------------

// The worker's clock (performance.now() there) starts at its own origin:
// its times are moved onto this page's.
let workerOffset = 0;
const pageTime = (workerMs) => workerMs + workerOffset;

const handlers = {
  [ToPage.started]({ at, timeOrigin }) {
    workerOffset = timeOrigin - performance.timeOrigin;
    figures.startedAt = pageTime(at);
  },

  [ToPage.console]({ text }) {
    consoleContent += text;
    renderConsole();
    if (figures.menuAt === null && consoleContent.includes('Select an output device')) {
      figures.menuAt = performance.now();
      hint('Press a letter, or tap a line');
    }
  },

  [ToPage.key](request) {
    keyRequest = request;
    figures.keyAskedAt ??= performance.now();
    answerIfAsked();
  },

  [ToPage.modeSet](message) {
    if (message.mode !== kMode13h) {
      textModeSet();
      return;
    }
    origin = pageTime(message.origin);
    audio.frameZero = null;  // a show seen again has a schedule of its own
    audio.behindSince = null;
    keysToTheShow();
    showScreen();
  },

  [ToPage.firstPicture]({ at }) {
    figures.firstPictureAt = pageTime(at);
  },

  [ToPage.draws]({ draws }) {
    if (!showing) return;
    for (const [k, dueTick, at] of draws) {
      figures.draws.push([k, origin + dueTick / kTicksPerMs, pageTime(at)]);
    }
  },

  [ToPage.soundStart]: soundStart,
  [ToPage.soundVolumes]: ({ volumes, tick }) => soundEvent({ type: ToMixer.volumes, volumes, tick }),
  [ToPage.soundStop]: ({ tick }) => soundEvent({ type: ToMixer.stop, tick }),

  [ToPage.say]({ text }) {
    say(text);
  },

  [ToPage.screen]: showScreen,

  [ToPage.finish]({ code, at, complaints, trace, done }) {
    figures.finishedAt = pageTime(at);
    figures.code = code;
    if (code !== 0 && complaints.length) say(complaints.join('\n'));
    if (trace !== undefined) {
      traceText.textContent = trace;
      traceText.hidden = false;
    }
    if (showing && code === 0 && textMode) showTheEnd();
    if (done) document.title = 'done';
  },

  [ToPage.done]() {
    document.title = 'done';
  },
};

// --- A test's hooks ----------------------------------------------------------

function exposeTestHooks(showRequests) {
  window.zunk = figures;
  // The figures so far from the program's thread (it sends them in batches).
  figures.update = () => showRequests.ask(ToShow.figures);
  // The show stops where it is, its last picture left on the canvas, so
  // that a screenshot and figures.draws agree.
  figures.freeze = () => showRequests.ask(ToShow.freeze);
  // The music's output from the frame tick 0 is heard at: { from, origin, samples }.
  figures.tap = async () => {
    await audio.started;
    const { from, origin: at, samples } = await audio.requests.ask(ToMixer.tap);
    return { from, origin: at, rate: audio.context.sampleRate, samples: Array.from(samples) };
  };
}

// --- Start ---------------------------------------------------------------

// The address as the program's command line: ?seed=N, ?device=L, ?headless,
// ?snapshot=K (the picture of retrace K, from the headless show).
const args = [];
if (query.has('seed')) args.push('--seed', query.get('seed'));
if (query.has('device')) args.push('--device', query.get('device'));
if (headless || snapshot !== null) args.push('--headless');
if (headless) args.push('--trace', '/zunk.trace');
if (snapshot !== null) args.push('--snapshot', `${snapshot}:/snapshot.png`);

// ?test&pace=N, for a test only: the show's clock N times as fast.
function testPace() {
  return testing ? Math.max(1, Number(query.get('pace')) || 1) : 1;
}

let show = null;
const pending = [];  // what was said before the program's thread was there
function tell(message, transfer) {
  if (show) show.postMessage(message, transfer ?? []);
  else pending.push([message, transfer]);
}

let programWasm = null;
let musicLoaded = null;

async function start() {
  if (!hasWasmSimd()) {
    throw new Refusal('This browser cannot run the show: it lacks WebAssembly SIMD ' +
                      '(Chrome 91, Firefox 89, Safari 16.4 or later have it)');
  }
  // Both asked for at once, from the page's first moment (index.html
  // preloads them): the program's .wasm (the program runs it, and the
  // music's worklet a second instance of it), and the music.
  programWasm = compileProgram();
  programWasm.catch(() => {});
  musicLoaded = loadMusic();
  // Nothing of the sound is readied for a run that shows nothing.
  if (showing) readyMixer();
  layout();
  addEventListener('resize', layout);
  document.addEventListener('visibilitychange',
                            () => tell({ type: ToShow.visibility, hidden: document.hidden }));
  const port = await openShow();
  const showRequests = new Requests((message, transfer) => port.postMessage(message, transfer ?? []));
  port.onmessage = receiver(handlers, showRequests);
  if (drawsInWorker) whenScriptsLate(showRequests);
  if (testing) exposeTestHooks(showRequests);
  const [module, loaded] = await Promise.all([programWasm, musicLoaded]);
  music = loaded;
  if (music.trouble) console.warn(`zunk: ${kMusicFile}: ${music.trouble}`);
  // A headless run draws nothing: it keeps the canvas.
  const canvas = headless ? null : drawsInWorker ? screen.transferControlToOffscreen() : screen;
  // An address that answers the menu itself readies the sound now, as the
  // key would have: the browser may refuse it without a gesture, and the
  // page then says so.
  const device = query.get('device');
  const sound = showing && device && /^[a-o]$/.test(device) ? await readySound() : undefined;
  show = port;
  for (const [message, transfer] of pending.splice(0)) tell(message, transfer);
  const bytes = music.bytes ? music.bytes.slice(0) : null;
  tell({
    type: ToShow.start, args, module, music: bytes, canvas, size: canvasSize, hidden: document.hidden,
    headless, snapshot: snapshot !== null, testing, sound, pace: testPace(),
  }, drawsInWorker ? [canvas, bytes].filter(Boolean) : []);
}

takeEarlyKeys();
try {
  await start();
} catch (error) {
  if (!(error instanceof Refusal)) console.error('zunk: the show could not start:', error);
  say(error instanceof Refusal ? error.message : 'The show could not start in this browser');
  if (testing) window.zunk = figures;
}
