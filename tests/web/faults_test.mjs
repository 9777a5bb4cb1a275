// What a visitor meets when something is missing: a file the server lacks,
// cuts short or refuses, a browser without one of the page's interfaces, a
// mixer that cannot start. Each case expects the one line the page says and
// the show's state: playing (drawing, with music), silent (drawing, no
// music), or refused (no menu, nothing drawn). Every case runs in every
// engine (ZUNK_ENGINE), but for one that engine cannot make, which its
// `skip` names with the reason; its `prepare` runs before the page's own
// scripts, its `serve` answers for the site's files, and its `browser` is
// the browser it needs.
// node faults_test.mjs SITE SEED
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { serve, launch, engine, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const music = await readFile(join(site, 'zunk.mod'));
const silent = (cause) => `No sound: ${cause}; the show runs silent`;
const unloaded = (why) => `The music could not be loaded (zunk.mod: ${why}); the show runs silent`;

const cases = [
  { name: 'the music missing', serve: { '/zunk.mod': { status: 404 } },
    notice: unloaded('not found on the server'), state: 'silent' },
  { name: 'the music cut short', serve: { '/zunk.mod': { body: music.subarray(0, music.length >> 1) } },
    notice: unloaded('the file is cut short'), state: 'silent' },
  { name: 'the music not a module', serve: { '/zunk.mod': { body: '<html><p>Moved.</p></html>' } },
    notice: unloaded('it is not a music module'), state: 'silent' },
  { name: 'no OffscreenCanvas', prepare: () => {
    delete HTMLCanvasElement.prototype.transferControlToOffscreen;
    delete window.OffscreenCanvas;
  }, notice: '', state: 'playing' },
  { name: 'no module workers', prepare: () => {
    // A browser of classic workers only: it never reads the option `type`.
    const Classic = window.Worker;
    window.Worker = class extends Classic { constructor(url) { super(url); } };
  }, notice: '', state: 'playing' },
  { name: 'no AudioWorklet', prepare: () => {
    Object.defineProperty(BaseAudioContext.prototype, 'audioWorklet', { get: () => undefined });
  }, notice: silent('this browser\'s Web Audio lacks AudioWorklet, which mixes the music'), state: 'silent' },
  { name: 'no AudioContext', prepare: () => {
    delete window.AudioContext;
    delete window.webkitAudioContext;
  }, notice: silent('this browser has no Web Audio'), state: 'silent' },
  { name: 'no audio device', prepare: () => {
    window.AudioContext = class { constructor() { throw new Error('no audio device'); } };
  }, notice: silent('the browser could not open an audio output'), state: 'silent' },
  { name: 'an output that never runs', prepare: () => {
    Object.defineProperty(BaseAudioContext.prototype, 'state', { get: () => 'suspended' });
  }, notice: silent('no sound output started (is a sound device connected?)'), state: 'silent', settle: 2500 },
  { name: 'no sound output at all', browser: { soundOutput: false },
    notice: silent('no sound output started (is a sound device connected?)'), state: 'silent',
    skip: { chromium: 'its headless output always runs: there is no device to take away',
            webkit: 'its output runs on without a sound server (GStreamer finds a sink): the page cannot tell' } },
  { name: 'sound refused without a gesture', address: '&device=a', browser: { soundNeedsGesture: true },
    notice: silent('the browser did not allow this page to play sound'), state: 'silent' },
  { name: 'the mixer slow to load', prepare: () => {
    const addModule = AudioWorklet.prototype.addModule;
    // Slow past the show's wait after the key, however early it was asked.
    const key = new Promise((resolve) => document.addEventListener('keydown', resolve, { once: true }));
    AudioWorklet.prototype.addModule = function (...args) {
      return key.then(() => new Promise((resolve) => setTimeout(resolve, 2200))).then(() => addModule.apply(this, args));
    };
  }, notice: 'The sound was slow to start: the music joined the show late', state: 'playing', settle: 2500,
  skip: {
    firefox: 'Firefox 153\'s page and audio threads often lock each other for good as the mixer joins a running show',
    webkit: 'WebKit 2.50\'s mixer, made while the show runs, now and then answers its check after the 2 s deadline',
  } },
  { name: 'the mixer never loading', prepare: () => {
    AudioWorklet.prototype.addModule = () => new Promise(() => {});
  }, notice: silent('the music\'s mixer did not load'), state: 'silent', settle: 4500 },
  { name: 'the mixer failing', prepare: () => {
    // The mixer's instance made of a module that has none of its exports.
    const Node = window.AudioWorkletNode;
    const empty = new WebAssembly.Module(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    window.AudioWorkletNode = class extends Node {
      constructor(context, name, options) {
        super(context, name, { ...options, processorOptions: { ...options.processorOptions, module: empty } });
      }
    };
  }, notice: silent('the music\'s mixer could not start in this browser'), state: 'silent' },
  { name: 'no WebAssembly SIMD', prepare: () => {
    const validate = WebAssembly.validate;
    WebAssembly.validate = (bytes) => !new Uint8Array(bytes).includes(253) && validate(bytes);
  }, notice: 'This browser cannot run the show: it lacks WebAssembly SIMD ' +
             '(Chrome 91, Firefox 89, Safari 16.4 or later have it)', state: 'refused' },
  { name: 'the program\'s .wasm missing', serve: { '/zunk.wasm': { status: 404 } },
    notice: 'The show could not be loaded (zunk.wasm: not found on the server)', state: 'refused' },
  { name: 'the program\'s script refused', serve: { '/zunk.js': { status: 403 } },
    notice: 'The show could not be loaded (zunk.js: the server answered 403 Forbidden)', state: 'refused' },
  { name: 'the page\'s scripts missing', serve: { '/bridge.js': { status: 404 } },
    notice: 'The show could not be loaded: the page\'s scripts did not arrive; try reloading', state: 'refused' },
];

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// The page opened with the case's files and interfaces; its menu answered
// "a" if it asks; what it shows `settle` ms after it has drawn 20 pictures
// and either begun its music or said its line (WebKit mixes the music's
// start half a second after the first picture), or after its line, for a
// show refused.
async function meet(page, url, { settle = 700, state }) {
  await page.goto(url);
  // The menu, the show, or a line.
  await page.waitForFunction(() => window.zunk?.keyAskedAt != null || window.zunk?.firstPictureAt != null ||
                                   !document.getElementById('notice').hidden,
                             { polling: 20, timeout: 10000 });
  if (await page.evaluate(() => window.zunk?.keyAskedAt != null)) await page.keyboard.press('a');
  if (state !== 'refused') {
    await page.waitForFunction(async () => {
      await window.zunk.update();
      const { draws, sound } = window.zunk;
      return draws.length >= 20 && (sound.length > 0 || !document.getElementById('notice').hidden);
    }, { polling: 50, timeout: 8000 }).catch(() => {});
  }
  await sleep(settle);
  // A program that never started does not answer: its figures are none.
  await page.evaluate(() => window.zunk?.update?.().catch(() => {}));
  return page.evaluate(() => {
    const notice = document.getElementById('notice');
    return {
      notice: notice.hidden ? '' : notice.textContent,
      menu: document.getElementById('console').textContent.includes('Select an output device'),
      draws: window.zunk?.draws.length ?? 0,
      music: (window.zunk?.sound ?? []).map(([kind]) => kind),
    };
  });
}

function stateOf({ menu, draws, music }) {
  if (!menu && draws === 0) return 'refused';
  if (draws < 20) return `stalled (${draws} pictures)`;
  return music[0] === 'start' ? 'playing' : 'silent';
}

const server = await serve(site);
const pages = new Map();  // the browser's options -> its page, launched when first needed
const browsers = [];
const failures = [];
try {
  for (const fault of cases) {
    const skipped = fault.skip?.[engine];
    if (skipped) {
      console.log(`skip ${fault.name}: ${skipped}`);
      continue;
    }
    server.overrides = fault.serve ?? {};
    server.runFirst(fault.prepare ?? null);
    const options = JSON.stringify(fault.browser ?? {});
    if (!pages.has(options)) {
      const browser = await launch(fault.browser);
      browsers.push(browser);
      pages.set(options, await browser.newPage());
    }
    const url = `${server.url}?seed=${seed}&test${fault.address ?? ''}`;
    const seen = await meet(pages.get(options), url, fault).catch((error) => ({ error }));
    const state = seen.error ? `failed (${seen.error.message})` : stateOf(seen);
    const ok = state === fault.state && seen.notice === fault.notice;
    console.log(`${ok ? 'ok  ' : 'FAIL'} ${fault.name}: ${state}; "${seen.notice ?? ''}"`);
    if (!ok) failures.push(`${fault.name}: expected ${fault.state}, "${fault.notice}"`);
  }
} finally {
  for (const browser of browsers) await browser.close();
  server.close();
}
if (failures.length) fail(failures.join('\n'));
passed();
