// Debian's Chromium driven over its DevTools pipe (--remote-debugging-pipe):
// the few page operations the tests need, with nothing to download. Chromium
// reads commands on its descriptor 3 and writes replies and events on 4, each
// a JSON message ended by a NUL byte.
import { start, stop, tempFolder, sleep } from './processes.mjs';

class Connection {
  constructor(input, output) {
    this.input = input;
    this.nextId = 1;
    this.pending = new Map();
    this.listeners = new Set();
    let buffered = '';
    output.setEncoding('utf8');
    output.on('data', (chunk) => {
      buffered += chunk;
      for (let end; (end = buffered.indexOf('\0')) >= 0; buffered = buffered.slice(end + 1)) {
        this.receive(JSON.parse(buffered.slice(0, end)));
      }
    });
    // A browser that has gone answers nothing: what waits for it fails. Its
    // pipes' errors (a reset, a write to no reader) say no more than that.
    input.on('error', () => {});
    output.on('error', () => {});
    output.on('close', () => {
      this.closed = true;
      for (const call of this.pending.values()) call.reject(new Error(`${call.method}: Chromium has gone`));
      this.pending.clear();
    });
  }

  receive(message) {
    if (message.id === undefined) {
      for (const listener of this.listeners) listener(message);
      return;
    }
    const call = this.pending.get(message.id);
    this.pending.delete(message.id);
    if (message.error) call.reject(new Error(`${call.method}: ${message.error.message}`));
    else call.resolve(message.result);
  }

  send(method, params = {}, sessionId = undefined) {
    if (this.closed) return Promise.reject(new Error(`${method}: Chromium has gone`));
    const id = this.nextId++;
    this.input.write(JSON.stringify({ id, method, params, sessionId }) + '\0');
    return new Promise((resolve, reject) => this.pending.set(id, { method, resolve, reject }));
  }
}

class Page {
  constructor(connection, sessionId) {
    this.connection = connection;
    this.sessionId = sessionId;
    this.handlers = new Map();  // our listener -> the connection's
    this.keyboard = { press: (key) => this.press(key) };
  }

  send(method, params) {
    return this.connection.send(method, params, this.sessionId);
  }

  // Resolves at the first event `method` of this page.
  next(method) {
    return new Promise((resolve) => {
      const listener = (message) => {
        if (message.sessionId !== this.sessionId || message.method !== method) return;
        this.connection.listeners.delete(listener);
        resolve(message.params);
      };
      this.connection.listeners.add(listener);
    });
  }

  // `waitUntil`: 'load', 'domcontentloaded', or 'none' (the address taken).
  async goto(url, { waitUntil = 'load' } = {}) {
    const events = { load: 'Page.loadEventFired', domcontentloaded: 'Page.domContentEventFired' };
    const loaded = waitUntil === 'none' ? null : this.next(events[waitUntil]);
    const { errorText } = await this.send('Page.navigate', { url });
    if (errorText) throw new Error(`${url}: ${errorText}`);
    await loaded;
  }

  bringToFront() {
    return this.send('Page.bringToFront');
  }

  setViewport({ width, height }) {
    return this.send('Emulation.setDeviceMetricsOverride',
                     { width, height, deviceScaleFactor: 1, mobile: false });
  }

  // A phone: a touch screen of `width`x`height` CSS px at `scale` device
  // pixels each, held the way its size says.
  async emulatePhone({ width, height, scale = 3 }) {
    const screenOrientation = width > height ? { type: 'landscapePrimary', angle: 90 }
                                             : { type: 'portraitPrimary', angle: 0 };
    await this.send('Emulation.setDeviceMetricsOverride',
                    { width, height, deviceScaleFactor: scale, mobile: true, screenOrientation });
    await this.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: 5 });
  }

  // Runs `fn` as if from a user's gesture (what fullscreen asks for).
  async evaluateAsUser(fn) {
    const { exceptionDetails } = await this.send(
        'Runtime.evaluate', { expression: `(${fn})()`, awaitPromise: true, userGesture: true });
    if (exceptionDetails) throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
  }

  async evaluate(fn, ...args) {
    const expression = `(${fn})(...${JSON.stringify(args)})`;
    const { result, exceptionDetails } = await this.send(
        'Runtime.evaluate', { expression, awaitPromise: true, returnByValue: true });
    if (exceptionDetails) {
      throw new Error(exceptionDetails.exception?.description ?? exceptionDetails.text);
    }
    return result.value;
  }

  async waitForFunction(fn, { polling = 100, timeout = 30000 } = {}, ...args) {
    const until = Date.now() + timeout;
    for (;;) {
      // A page between two documents has no context to evaluate in: try again.
      const value = await this.evaluate(fn, ...args).catch(() => undefined);
      if (value) return value;
      if (Date.now() >= until) throw new Error(`waited ${timeout} ms for ${fn}`);
      await sleep(polling);
    }
  }

  async centre(selector) {
    const at = await this.evaluate((s) => {
      const box = document.querySelector(s)?.getBoundingClientRect();
      return box && { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    }, selector);
    if (!at) throw new Error(`nothing on the page matches ${selector}`);
    return at;
  }

  // A click on the middle of what `selector` matches.
  async click(selector) {
    const at = await this.centre(selector);
    await this.tap(at.x, at.y);
  }

  // A press and release of the primary button at (x, y) of the viewport:
  // what a page's click handlers see of a tap.
  async tap(x, y) {
    const mouse = { x, y, button: 'left', clickCount: 1 };
    await this.send('Input.dispatchMouseEvent', { type: 'mouseMoved', x, y });
    await this.send('Input.dispatchMouseEvent', { type: 'mousePressed', ...mouse });
    await this.send('Input.dispatchMouseEvent', { type: 'mouseReleased', ...mouse });
  }

  // A finger's touch on the middle of what `selector` matches (a touch
  // screen's tap, as the phone's viewport has it).
  async touch(selector) {
    const at = await this.centre(selector);
    await this.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [at] });
    await this.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  }

  // A printable key, as typed.
  async press(key) {
    const code = key.length === 1 && /[a-z]/i.test(key) ? `Key${key.toUpperCase()}` : key;
    const virtual = key.length === 1 ? key.toUpperCase().charCodeAt(0) : 0;
    const event = { key, code, windowsVirtualKeyCode: virtual };
    await this.send('Input.dispatchKeyEvent', { type: 'keyDown', text: key, ...event });
    await this.send('Input.dispatchKeyEvent', { type: 'keyUp', ...event });
  }

  async screenshot() {
    const { data } = await this.send('Page.captureScreenshot', { format: 'png' });
    return Buffer.from(data, 'base64');
  }

  // 'response': each response the page receives, with its url().
  on(event, handler) {
    if (event !== 'response') throw new Error(`no event ${event}`);
    const listener = (message) => {
      if (message.sessionId !== this.sessionId || message.method !== 'Network.responseReceived') return;
      handler({ url: () => message.params.response.url });
    };
    this.handlers.set(handler, listener);
    this.connection.listeners.add(listener);
    return this.send('Network.enable');
  }

  off(event, handler) {
    this.connection.listeners.delete(this.handlers.get(handler));
    this.handlers.delete(handler);
  }
}

class Browser {
  constructor(child, connection) {
    this.child = child;
    this.connection = connection;
  }

  process() {
    return this.child;
  }

  async newPage() {
    const { targetId } = await this.connection.send('Target.createTarget', { url: 'about:blank' });
    const { sessionId } =
        await this.connection.send('Target.attachToTarget', { targetId, flatten: true });
    const page = new Page(this.connection, sessionId);
    await page.send('Page.enable');
    await page.send('Runtime.enable');
    return page;
  }

  async close() {
    await Promise.race([this.connection.send('Browser.close').catch(() => {}), sleep(2000)]);
    await stop(this.child, 3000);
  }
}

// Starts Chromium headless with a profile of its own. Flags: no network of
// its own (this machine's is closed), no throttling of a page's timers or
// frames in the background, no sound out of the test; as root it cannot
// sandbox itself.
export async function launch({ executablePath, args = [] }) {
  const profile = tempFolder('chromium');
  const flags = [
    '--headless=new', '--remote-debugging-pipe', `--user-data-dir=${profile}`,
    '--no-first-run', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--disable-quic', '--disable-background-timer-throttling',
    '--disable-renderer-backgrounding', '--disable-backgrounding-occluded-windows',
    '--mute-audio', '--hide-scrollbars', ...args,
  ];
  if (process.getuid?.() === 0) flags.push('--no-sandbox');
  const child = await start(executablePath, flags, { stdio: ['ignore', 'ignore', 'ignore', 'pipe', 'pipe'] });
  const connection = new Connection(child.stdio[3], child.stdio[4]);
  await connection.send('Browser.getVersion');
  return new Browser(child, connection);
}
