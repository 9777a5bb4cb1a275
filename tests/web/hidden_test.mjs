// A tab hidden for a while and shown again: the show has gone on meanwhile
// (its waits end on timers when no frames come), so the first pictures drawn
// on its return are those due then, not the ones it was at when hidden.
// node hidden_test.mjs SITE SEED
import { serve, launch, startShow, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const kHiddenMs = 2000;

const server = await serve(site);
const browser = await launch();
try {
  const page = await startShow(browser, `${server.url}?seed=${seed}&test`, 'p');
  await page.waitForFunction(async () => (await window.zunk.update(), window.zunk.draws.length > 30),
                              { polling: 20 });

  const other = await browser.newPage();
  await other.bringToFront();
  const hidden = await page.evaluate(() => document.visibilityState);
  if (hidden !== 'hidden') fail(`the show's tab is ${hidden} behind another`);
  const before = await page.evaluate(async () => (await window.zunk.update(), window.zunk.draws.at(-1)));
  await new Promise((resolve) => setTimeout(resolve, kHiddenMs));
  await page.bringToFront();
  const shownAt = await page.evaluate(() => performance.now());
  await new Promise((resolve) => setTimeout(resolve, 300));

  const after = await page.evaluate(async (t) => {
    await window.zunk.update();
    return window.zunk.draws.filter(([, , at]) => at > t);
  }, shownAt);
  if (after.length < 5) fail(`only ${after.length} pictures drawn after the tab came back`);
  const [k, due, at] = after[0];
  // Within a refresh of its due time, as when the tab was never hidden.
  if (at - due > 20) fail(`back after ${kHiddenMs} ms, the first picture drawn is ${(at - due).toFixed(0)} ms late`);
  if (k - before[0] < (kHiddenMs / 1000) * 70) fail(`the show went from retrace ${before[0]} only to ${k}`);
  console.log(`hidden at retrace ${before[0]}, back at retrace ${k}, ${(at - due).toFixed(1)} ms after it was due`);
} finally {
  await browser.close();
  server.close();
}
passed();
