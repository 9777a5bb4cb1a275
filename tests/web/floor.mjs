// What the browser alone takes to show a page like ours, measured as
// figures.mjs measures the show: the CPU share of all of Chromium's
// processes over SECONDS, for each way of drawing of the floor page
// (bench/web-floor), without and with an AudioWorklet. No test: the numbers
// depend on the machine.
// node floor.mjs FLOOR_DIR [SECONDS] [RUNS]
import { serve, launch } from './browser.mjs';
import { cpuSeconds, cpuShares } from './cpu.mjs';

const [dir, seconds = '10', runs = '3'] = process.argv.slice(2);
const ways = [
  ['page', ''], ['worker', ''], ['page', 'interactive'], ['worker', 'interactive'],
  ['page', 'playback'], ['worker', 'playback'],
];

const server = await serve(dir);
try {
  for (let run = 0; run < Number(runs); ++run) {
    for (const [mode, audio] of ways) {
      const browser = await launch();
      try {
        const page = await browser.newPage();
        await page.setViewport({ width: 640, height: 480 });
        await page.goto(`${server.url}?mode=${mode}${audio ? `&audio=${audio}` : ''}`);
        await page.waitForFunction(() => window.floorReady, { polling: 20 });
        await new Promise((resolve) => setTimeout(resolve, 1000));
        const pid = browser.process().pid;
        const before = await cpuSeconds(pid);
        const start = performance.now();
        await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000));
        const after = await cpuSeconds(pid);
        const cpu = cpuShares(before, after, (performance.now() - start) / 1000);
        console.log(`${mode}, ${audio || 'no'} audio: ${cpu.total} (${cpu.kinds})`);
      } finally {
        await browser.close();
      }
    }
  }
} finally {
  server.close();
}
