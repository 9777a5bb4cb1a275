// What the page's tests share: the site served on 127.0.0.1 by node's own
// server, and a browser engine chosen by name (ZUNK_ENGINE: chromium, the
// default, firefox or webkit), each driven by node alone through the same few
// operations: newPage, and on a page goto, evaluate, waitForFunction,
// keyboard.press, tap, screenshot, setViewport; close, which ends every
// process the browser started (as does the test's end, however it ends).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';

const types = {
  '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css',
  '.wasm': 'application/wasm', '.svg': 'image/svg+xml', '.mod': 'application/octet-stream',
};

// `requests`: every path asked for, by the page, its worker and its worklet.
// What a test may change between its pages: `overrides`, a path's answer
// instead of its file ({ status } or { body }); `runFirst(fn, ...args)`,
// which has the page run fn(...args) before any script of its own (index.html
// is served with it as the first script of its head: a classic inline
// script runs as it is parsed, before the page's module scripts, in every
// engine), and runFirst(null) none; and `hold(path)`, which keeps that
// path's answers back until the function it returns is called.
export async function serve(root, overrides = {}) {
  const requests = [];
  const held = new Map();  // path -> the promise its answers wait for
  let first = null;  // the source of the script run first
  const site = { overrides };
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    requests.push(path);
    await held.get(path);
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    const type = types[extname(file)] ?? 'application/octet-stream';
    // Nothing is taken from a cache: a test changes the answers from one
    // page to the next, and holds back a file only the server can give
    // (WebKit keeps a page's scripts in its memory for the next page).
    const headers = { 'content-type': type, 'cache-control': 'no-store' };
    const override = site.overrides[path];
    if (override) {
      response.writeHead(override.status ?? 200, headers);
      response.end(override.body);
      return;
    }
    try {
      const body = await readFile(file);
      if (type !== 'text/html') {
        response.writeHead(200, headers);
        response.end(body);
        return;
      }
      response.writeHead(200, { ...headers, 'content-type': 'text/html; charset=utf-8' });
      response.end(first ? withScriptFirst(body.toString(), first) : body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Closing ends the connections a browser left open too, or they would keep
  // the test running after it is done.
  const close = () => {
    for (const waiting of held.values()) waiting.release();
    server.close();
    server.closeAllConnections();
  };
  const hold = (path) => {
    let release;
    const promise = new Promise((resolve) => { release = resolve; });
    held.set(path, Object.assign(promise, { release }));
    return () => {
      held.delete(path);
      release();
    };
  };
  const runFirst = (fn, ...args) => {
    first = fn ? `(${fn})(...${JSON.stringify(args)});` : null;
  };
  return Object.assign(site, { url: `http://127.0.0.1:${server.address().port}/`, requests, runFirst, hold, close });
}

// `html` with `source` the first script of its head.
function withScriptFirst(html, source) {
  const at = html.indexOf('<head>') + '<head>'.length;
  if (at < '<head>'.length) throw new Error('the page has no <head> to run a script first in');
  return `${html.slice(0, at)}\n<script>${source}</script>${html.slice(at)}`;
}

export const engine = process.env.ZUNK_ENGINE ?? 'chromium';

// What a test may ask of a browser: `soundNeedsGesture`, that the page may
// sound only after a visitor's gesture (by default it may at once), and
// `soundOutput: false`, that it has no sound output at all (Chromium's
// headless one always runs: it cannot be taken away).
const engines = {
  chromium: async ({ soundNeedsGesture = false }) => (await import('./chromium.mjs')).launch({
    executablePath: process.env.ZUNK_CHROMIUM ?? 'chromium',
    args: ['--disable-gpu',
           `--autoplay-policy=${soundNeedsGesture ? 'document-user-activation-required' : 'no-user-gesture-required'}`],
  }),
  firefox: async (options) => (await import('./firefox.mjs')).launch(options),
  webkit: async (options) => (await import('./webkit.mjs')).launch(options),
};

export function launch(options = {}) {
  const start = engines[engine];
  if (!start) fail(`zunk: no browser engine "${engine}": choose ${Object.keys(engines).join(', ')}`);
  return start(options);
}

// A tap at the middle of the element `selector` names.
export async function tapOn(page, selector) {
  const at = await page.evaluate((s) => {
    const box = document.querySelector(s)?.getBoundingClientRect();
    return box && { x: box.x + box.width / 2, y: box.y + box.height / 2 };
  }, selector);
  if (!at) throw new Error(`nothing on the page matches ${selector}`);
  await page.tap(at.x, at.y);
}

// Opens the show at `address` (in a `viewport`, if given) and answers its
// device menu with `key`.
export async function startShow(browser, address, key, viewport = null) {
  const page = await browser.newPage();
  if (viewport) await page.setViewport(viewport);
  await page.goto(address);
  await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 20 });
  await page.keyboard.press(key);
  return page;
}

// Opens `address` and waits until the run has finished (its title "done").
export async function runToEnd(browser, address, timeout = 120000) {
  const page = await browser.newPage();
  await page.goto(address);
  await page.waitForFunction(() => document.title === 'done', { timeout, polling: 50 });
  return page;
}

// The test's end once it has passed: at once, its browser closed. Something
// of a closed browser's (none of node's handles, yet there) kept node running
// after Firefox and WebKit tests run side by side.
export function passed() {
  process.exit(0);
}

export function fail(message) {
  console.error(message);
  process.exit(1);
}
