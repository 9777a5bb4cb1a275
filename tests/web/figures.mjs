// The page's figures, measured the way the README gives them (no test: the
// numbers depend on the machine). Prints, for RUNS page loads in the engine
// ZUNK_ENGINE names (headless Chromium by default) on 127.0.0.1: the bytes
// downloaded (and gzipped), the time from navigation to the menu and from
// the key to the first mode 13h picture;
// then, over SECONDS of the show in real time, the browser's CPU share
// (utime + stime of all of its processes, from /proc), how late the music
// started and the lateness of the drawn pictures.
// node figures.mjs SITE [RUNS] [SECONDS]
import { readFile } from 'node:fs/promises';
import { gzipSync } from 'node:zlib';
import { join } from 'node:path';
import { serve, launch, passed } from './browser.mjs';
import { cpuSeconds, cpuShares } from './cpu.mjs';

const [site, runs = '5', seconds = '10'] = process.argv.slice(2);

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const server = await serve(site);
const browser = await launch();
try {
  let bytes = 0;
  let gzipped = 0;
  const page = await browser.newPage();
  await page.setViewport({ width: 640, height: 480 });
  const menu = [];
  const picture = [];
  for (let run = 0; run < Number(runs); ++run) {
    server.requests.length = 0;
    await page.goto(`${server.url}?seed=1&test`, { waitUntil: 'domcontentloaded' });
    await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 5 });
    await page.keyboard.press('a');
    await page.waitForFunction(() => window.zunk.firstPictureAt != null, { polling: 5 });
    const f = await page.evaluate(() => window.zunk);
    menu.push(f.menuAt);
    picture.push(f.firstPictureAt - f.keyAt);
    if (run === 0) {
      // The music's worklet is readied after the key: let it fetch its files.
      await new Promise((resolve) => setTimeout(resolve, 500));
      for (const path of new Set(server.requests)) {
        const body = await readFile(join(site, path === '/' ? 'index.html' : path)).catch(() => null);
        if (!body) continue;  // not in the site: the server said 404
        bytes += body.length;
        gzipped += gzipSync(body, { level: 9 }).length;
      }
    }
  }
  console.log(`download: ${(bytes / 1024).toFixed(0)} KiB, ${(gzipped / 1024).toFixed(0)} KiB gzipped`);
  // The first load is cold: a new profile, nothing cached or compiled.
  console.log(`navigation to menu: cold ${menu[0].toFixed(0)} ms, median ${percentile(menu, 0.5).toFixed(0)} ms, ` +
              `max ${Math.max(...menu).toFixed(0)} ms (${runs} loads)`);
  console.log(`key to first picture: cold ${picture[0].toFixed(0)} ms, median ${percentile(picture, 0.5).toFixed(0)} ms, ` +
              `max ${Math.max(...picture).toFixed(0)} ms`);

  // The last load's show goes on: a window of it in real time.
  const pid = browser.process().pid;
  await new Promise((resolve) => setTimeout(resolve, 1000));
  const drawsBefore = await page.evaluate(async () => (await window.zunk.update(), window.zunk.draws.length));
  const cpuBefore = await cpuSeconds(pid);
  const wallBefore = performance.now();
  await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
  const cpuAfter = await cpuSeconds(pid);
  const wall = (performance.now() - wallBefore) / 1000;
  const draws = (await page.evaluate(async () => (await window.zunk.update(), window.zunk.draws))).slice(drawsBefore);
  const notice = await page.evaluate(() => document.getElementById('notice').textContent);
  const start = await page.evaluate(() => window.zunk.sound.find(([kind]) => kind === 'start'));
  if (notice) console.log(`the page says: ${notice}`);
  const lateness = draws.map(([, due, at]) => at - due);
  const cpu = cpuShares(cpuBefore, cpuAfter, wall);
  console.log(`browser CPU: ${cpu.total} of a core over ${wall.toFixed(1)} s of the show (${cpu.kinds})`);
  if (start) console.log(`music start: mixed from ${start[2]} frames (${(start[2] / 11.025).toFixed(0)} ms) after its tick`);
  console.log(`${(draws.length / wall).toFixed(1)} pictures a second; lateness p99 ` +
              `${percentile(lateness, 0.99).toFixed(1)} ms, max ${Math.max(...lateness).toFixed(1)} ms`);
} finally {
  await browser.close();
  server.close();
}
passed();
