// The show in real time, its menu answered by a key: after a few seconds
// every drawn picture is the newest one due by the time it was drawn, the
// retraces come in order, and the picture on the screen is the snapshot of
// the retrace drawn last. Prints the lateness figures.
// node show_test.mjs SITE SEED SECONDS
import { serve, launch, startShow, fail, passed } from './browser.mjs';

const [site, seed, seconds] = process.argv.slice(2);
const kTicksPerMs = 25175;
const dueMs = (k) => (329600 + 359200 * k) / kTicksPerMs;  // after the mode set
const viewport = { width: 640, height: 480 };
const kWarmUpMs = 100;

function percentile(values, p) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
}

const server = await serve(site);
const browser = await launch();
try {
  const page = await startShow(browser, `${server.url}?seed=${seed}&test`, 'p', viewport);
  await page.waitForFunction(() => window.zunk.firstPictureAt !== null, { polling: 20 });
  await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
  await page.evaluate(() => window.zunk.freeze());
  await new Promise((resolve) => setTimeout(resolve, 200));
  const draws = await page.evaluate(() => window.zunk.draws);
  const shot = await page.screenshot();

  if (draws.length < Number(seconds) * 30) fail(`only ${draws.length} pictures drawn`);
  const origin = draws[0][1] - dueMs(draws[0][0]);
  const lateness = [];
  const intervals = [];
  draws.forEach(([k, due, at], i) => {
    if (Math.abs(due - origin - dueMs(k)) > 0.01) fail(`retrace ${k} due off the VGA's schedule`);
    if (i > 0 && k <= draws[i - 1][0]) fail(`retrace ${k} drawn after ${draws[i - 1][0]}`);
    if (i > 0) intervals.push(at - draws[i - 1][2]);
    // The show ran up to the time of the draw: no later retrace was due.
    // Its first tenth of a second may lag, while the browser still compiles
    // the program's hot code (WebKit, on a busy two-core machine, drew one
    // of retraces 0-2 a retrace late in 3 runs of 10).
    if (dueMs(k) >= kWarmUpMs && origin + dueMs(k + 1) <= at - 1) {
      fail(`retrace ${k} drawn at ${at} when ${k + 1} was due`);
    }
    lateness.push(at - due);
  });
  const refresh = percentile(intervals, 0.5);
  const p99 = percentile(lateness, 0.99);
  console.log(`${draws.length} pictures, retraces ${draws[0][0]} to ${draws.at(-1)[0]}; ` +
              `refresh ${refresh.toFixed(1)} ms; lateness p50 ${percentile(lateness, 0.5).toFixed(1)} ` +
              `p99 ${p99.toFixed(1)} max ${Math.max(...lateness).toFixed(1)} ms`);
  if (p99 >= refresh + 1) fail(`lateness p99 ${p99.toFixed(1)} ms is not under one refresh`);

  const k = draws.at(-1)[0];
  const still = await browser.newPage();
  await still.setViewport(viewport);
  await still.goto(`${server.url}?seed=${seed}&snapshot=${k}&test`);
  await still.waitForFunction(() => document.title === 'done', { polling: 20 });
  const expected = await still.screenshot();
  if (!shot.equals(expected)) fail(`the screen is not the snapshot of retrace ${k}`);
  console.log(`the screen is the snapshot of retrace ${k}`);
} finally {
  await browser.close();
  server.close();
}
passed();
