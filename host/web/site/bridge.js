// What the page (page.js), the program's thread (show_worker.js) and the
// music's mixer (mixer_worklet.js) say to each other, named once: the
// messages each one takes, the outcomes of the music's start, and the
// figures all three must agree on. A message is an object whose `type` is
// one of the names below. A request carries an `id` and is answered by a
// `reply` with the same id; whoever asks gives up at its deadline, so no
// thread waits for ever on another.

// The VGA's dot clock.
export const kTicksPerMs = 25175;
export const kTicksPerSecond = kTicksPerMs * 1000;
// The VGA's picture in mode 13h.
export const kMode13h = 0x13;
export const kWidth = 320;
export const kHeight = 200;
// The output's rate asked for: the rate the show mixes at.
export const kSampleRate = 11025;

// The site's files, and where the program finds and writes its own.
export const kProgramWasm = 'zunk.wasm';
export const kMusicFile = 'zunk.mod';
export const kMixerScript = 'mixer_worklet.js';
export const kProgramMusic = '/zunk.mod';
export const kTraceFile = '/zunk.trace';
export const kSnapshotFile = '/snapshot.png';

// The longest the show's mode set waits, after the menu's key, for the
// audio output to run and the mixer to be ready.
export const kSoundWaitMs = 2000;
// The longest a request between threads may take when nobody has to act.
export const kRequestMs = 2000;
// How long the program's thread may take to have its scripts arrive before
// the page looks whether the server has them.
export const kScriptsMs = 4000;

// The music's start as the program hears it (page_bridge.h's SoundStart).
export const SoundStart = Object.freeze({
  kPlaying: 0,      // the mixer has the module, or will as soon as the output runs
  kRefused: 1,      // the mixer cannot read the module
  kOutOfMemory: 2,  // the mixer ran out of memory
  kNoOutput: 3,     // the page cannot sound
});

// To the program's thread, from the page.
export const ToShow = Object.freeze({
  start: 'start',            // the program's arguments, .wasm, music and canvas: run it
  again: 'again',            // run the program anew, with the start's arguments
  size: 'size',              // the canvas's new size in device pixels
  visibility: 'visibility',  // the tab hidden or shown
  loaded: 'loaded',          // request: answered once the thread's scripts have all arrived
  figures: 'figures',        // request (test): send the figures held back
  freeze: 'freeze',          // request (test): stop the show where it is
});

// To the page, from the program's thread.
export const ToPage = Object.freeze({
  started: 'started',            // the program's instance is made (its clock's origin)
  console: 'console',            // text for the page's console
  key: 'key',                    // request (no deadline: the visitor's): the menu's answer
  modeSet: 'modeSet',            // the video mode; in mode 13h tick 0 is shown and heard at `origin`
  firstPicture: 'firstPicture',  // the first picture drawn
  draws: 'draws',                // figures (test): [retrace, due tick, drawn at] per picture
  soundStart: 'soundStart',      // the music's image, to start at its tick
  soundVolumes: 'soundVolumes',  // the channels' volumes from their tick
  soundStop: 'soundStop',        // the music stops at its tick
  say: 'say',                    // a line for the page's notice
  screen: 'screen',              // the canvas, not the console, is to be seen
  finish: 'finish',              // the program's exit code and what it wrote
  done: 'done',                  // all that the run will show is shown
});

// To the mixer, from the page.
export const ToMixer = Object.freeze({
  check: 'check',      // request: can the mixer play this file? (laid out as the player does)
  start: 'start',      // request: the module's image, to start at `frame`
  volumes: 'volumes',  // the channels' volumes from `frame`
  stop: 'stop',        // the music stops at `frame`
  tap: 'tap',          // request (test): the output so far from the schedule's frame 0
});

// To the page, from the mixer.
export const FromMixer = Object.freeze({
  applied: 'applied',  // figures: an event mixed, its frame and how many frames late
});

export const kReply = 'reply';

// The answer to `request`, posted with `post`.
export function reply(post, request, body = {}, transfer = []) {
  post({ type: kReply, id: request.id, ...body }, transfer);
}

// A request that got no reply by its deadline.
export class NoReply extends Error {
  constructor(type, ms) {
    super(`no reply to "${type}" within ${ms} ms`);
    this.name = 'NoReply';
  }
}

// The requests one side has made and not yet had answered.
export class Requests {
  constructor(post) {
    this.post = post;
    this.nextId = 1;
    this.waiting = new Map();  // id -> { resolve, timer }
  }

  // An id for a request sent some other way (a worklet's constructor), and
  // the reply's promise: rejected with NoReply after `within` ms.
  open(type, within = kRequestMs) {
    const id = this.nextId++;
    const replied = new Promise((resolve, reject) => {
      const timer = Number.isFinite(within)
        ? setTimeout(() => {
          this.waiting.delete(id);
          reject(new NoReply(type, within));
        }, within)
        : 0;
      this.waiting.set(id, { resolve, timer });
    });
    return { id, replied };
  }

  ask(type, body = {}, { within = kRequestMs, transfer = [] } = {}) {
    const { id, replied } = this.open(type, within);
    this.post({ type, id, ...body }, transfer);
    return replied;
  }

  // Whether `message` answered one of ours; a reply that comes after its
  // deadline is dropped.
  settle(message) {
    if (message.type !== kReply) return false;
    const waiting = this.waiting.get(message.id);
    if (waiting) {
      this.waiting.delete(message.id);
      clearTimeout(waiting.timer);
      waiting.resolve(message);
    }
    return true;
  }
}

// The `onmessage` of a side that takes the messages named in `handlers`
// (and the replies to its `requests`).
export function receiver(handlers, requests = null) {
  return ({ data }) => {
    if (requests?.settle(data)) return;
    const handler = handlers[data.type];
    if (handler) handler(data);
    else console.warn(`zunk: a message nobody takes: ${data.type}`);
  };
}
