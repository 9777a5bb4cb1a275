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
// `overrides`: a path's answer instead of its file, { status } or { body }.
export async function serve(root, overrides = {}) {
  const requests = [];
  const server = createServer(async (request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, 'http://x').pathname));
    requests.push(path);
    const file = join(root, path.endsWith('/') ? `${path}index.html` : path);
    const override = overrides[path];
    if (override) {
      const type = types[extname(file)] ?? 'application/octet-stream';
      response.writeHead(override.status ?? 200, { 'content-type': type });
      response.end(override.body);
      return;
    }
    try {
      const body = await readFile(file);
      response.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
      response.end(body);
    } catch {
      response.writeHead(404).end();
    }
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  // Closing ends the connections a browser left open too, or they would keep
  // the test running after it is done.
  const close = () => {
    server.close();
    server.closeAllConnections();
  };
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close };
}

export const engine = process.env.ZUNK_ENGINE ?? 'chromium';

// `autoplay`: Chromium's rule for sound before a gesture; by default a page
// may sound at once.
const engines = {
  chromium: async ({ autoplay = 'no-user-gesture-required' }) => (await import('./chromium.mjs')).launch({
    executablePath: process.env.ZUNK_CHROMIUM ?? 'chromium',
    args: ['--disable-gpu', `--autoplay-policy=${autoplay}`],
  }),
  firefox: async () => (await import('./firefox.mjs')).launch(),
  webkit: async () => (await import('./webkit.mjs')).launch(),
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
