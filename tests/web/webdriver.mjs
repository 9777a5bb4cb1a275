// The page operations of W3C WebDriver ("classic"), shared by the two engines
// that speak it: WebKitGTK's WebKitWebDriver over HTTP (webkit.mjs) and
// Firefox's Marionette over TCP (firefox.mjs). A transport is one function,
// call(command, params), for the commands named here; it answers the
// command's value or throws the driver's error.
import { sleep } from './processes.mjs';

// Runs `fn(...args)` in the page and hands back its value through JSON (so
// that every engine returns the same thing), or the exception's text.
const asyncScript = (fn) => `
  const done = arguments[arguments.length - 1];
  Promise.resolve().then(() => (${fn})(...arguments[0])).then(
    (value) => done({ json: value === undefined ? 'null' : JSON.stringify(value) }),
    (error) => done({ error: String(error) + (error && error.stack ? ' ' + error.stack : '') }));`;

// Longer than any of the session's own time limits (timeouts, below).
const kAnswerMs = 90000;

// Several pages are windows of one session: each command goes to the window
// of the page that sends it.
class Session {
  constructor(call, handle) {
    this.call = call;
    this.current = handle;
    this.queue = Promise.resolve();
  }

  // `command` in window `handle`, one at a time; a command the driver does
  // not answer within its own limits and some fails, so that the next runs.
  in(handle, command, params) {
    const run = async () => {
      if (handle !== this.current) {
        await this.call('switchToWindow', { handle });
        this.current = handle;
      }
      let timer;
      const unanswered = new Promise((resolve, reject) => {
        timer = setTimeout(() => reject(new Error(`${command}: no answer in ${kAnswerMs} ms`)), kAnswerMs);
      });
      return Promise.race([this.call(command, params), unanswered]).finally(() => clearTimeout(timer));
    };
    const result = this.queue.then(run, run);
    this.queue = result.catch(() => {});
    return result;
  }
}

class Page {
  constructor(session, handle) {
    this.session = session;
    this.handle = handle;
    this.keyboard = { press: (key) => this.press(key) };
  }

  send(command, params = {}) {
    return this.session.in(this.handle, command, params);
  }

  // The driver answers once the page has loaded; with `waitUntil: 'none'`,
  // once the page has been told to go (WebDriver's own navigation waits for
  // the load, and holds every command after it till then).
  goto(url, { waitUntil = 'load' } = {}) {
    if (waitUntil === 'none') return this.evaluate((to) => { setTimeout(() => location.assign(to)); }, url);
    return this.send('navigate', { url });
  }

  async evaluate(fn, ...args) {
    const reply = await this.send('executeAsyncScript', { script: asyncScript(fn), args: [args] });
    if (reply.error) throw new Error(reply.error);
    return JSON.parse(reply.json);
  }

  // Each try has the time left: a page that does not answer (Firefox's once
  // kept a script waiting past the test's limit) fails the wait, not the test's
  // time limit.
  async waitForFunction(fn, { polling = 100, timeout = 30000 } = {}) {
    const end = Date.now() + timeout;
    for (;;) {
      // A page between two documents has nothing to evaluate in: try again.
      const left = Math.max(0, end - Date.now());
      const value = await Promise.race([this.evaluate(fn).catch(() => undefined), sleep(left)]);
      if (value) return value;
      if (Date.now() >= end) throw new Error(`waited ${timeout} ms for ${fn}`);
      await sleep(polling);
    }
  }

  async perform(source) {
    await this.send('performActions', { actions: [source] });
    await this.send('releaseActions');
  }

  // A printable key, as typed.
  press(key) {
    return this.perform({
      type: 'key', id: 'keyboard',
      actions: [{ type: 'keyDown', value: key }, { type: 'keyUp', value: key }],
    });
  }

  // A press and release of the primary button at (x, y) of the viewport:
  // what a page's click handlers see of a tap.
  tap(x, y) {
    return this.perform({
      type: 'pointer', id: 'pointer', parameters: { pointerType: 'mouse' },
      actions: [
        { type: 'pointerMove', x: Math.round(x), y: Math.round(y), origin: 'viewport', duration: 0 },
        { type: 'pointerDown', button: 0 },
        { type: 'pointerUp', button: 0 },
      ],
    });
  }

  // WebDriver sizes the window: it is grown by what its frame takes, so that
  // the page gets `width` × `height`. A window may take a moment to resize
  // (MiniBrowser's, on an X server with no window manager).
  async setViewport({ width, height }) {
    const inner = () => this.evaluate(() => [innerWidth, innerHeight]);
    for (let attempt = 0; attempt < 5; ++attempt) {
      const [w, h] = await inner();
      if (w === width && h === height) return;
      const rect = await this.send('getWindowRect');
      await this.send('setWindowRect',
                      { width: rect.width + width - w, height: rect.height + height - h });
      for (let wait = 0; wait < 20; ++wait) {
        const [nw, nh] = await inner();
        if (nw !== w || nh !== h) break;
        await sleep(50);
      }
    }
    throw new Error(`the window cannot give the page ${width}×${height}`);
  }

  bringToFront() {
    return this.send('switchToWindow', { handle: this.handle });
  }

  async screenshot() {
    return Buffer.from(await this.send('takeScreenshot'), 'base64');
  }

}

// The pages of a WebDriver session: the first is the window the session
// opened with, each further one a new window.
export class Pages {
  constructor(call) {
    this.call = call;
    this.session = null;
  }

  async newPage() {
    if (!this.session) {
      this.session = new Session(this.call, await this.call('getWindowHandle'));
      return new Page(this.session, this.session.current);
    }
    const { handle } = await this.session.in(this.session.current, 'newWindow', { type: 'window' });
    return new Page(this.session, handle);
  }
}

// The session's time limits: a script may wait a while for the page (an
// evaluate of a promise), a load may take its time on a busy machine.
export const timeouts = { script: 30000, pageLoad: 60000, implicit: 0 };
