// What the page's tests share: the site served on 127.0.0.1 by node's own
// server, and Debian's Chromium driven over its DevTools pipe (devtools.mjs).
import { createServer } from 'node:http';
import { readFile } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { launch as launchChromium } from './devtools.mjs';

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
      response.writeHead(override.status ?? 200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' });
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
  return { url: `http://127.0.0.1:${server.address().port}/`, requests, close: () => server.close() };
}

export function launch() {
  return launchChromium({
    executablePath: process.env.ZUNK_CHROMIUM ?? 'chromium',
    args: ['--disable-gpu', '--autoplay-policy=no-user-gesture-required'],
  });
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

export function fail(message) {
  console.error(message);
  process.exit(1);
}
