// The device menu on the page, answered the way a person on a touch screen
// or with a mouse answers it: a tap or click on a line picks that line's
// device; and keys typed before the menu asks (from the page's first moment)
// are kept and answer it in order. (A page whose audio cannot start:
// faults_test.mjs.)
// node menu_test.mjs SITE SEED
import { serve, launch, fail } from './browser.mjs';

const [site, seed] = process.argv.slice(2);

// Opens the page with `prepare(...args)` run before its scripts, answers
// the menu with `answer`, and returns what the page shows after half a second.
async function showAfter(browser, url, answer, prepare = () => {}, ...args) {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(prepare, ...args);
  await page.goto(url);
  await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 20 });
  await answer(page);
  // A menu left unanswered is told by what the page shows.
  await page.waitForFunction(() => window.zunk.firstPictureAt != null, { polling: 20, timeout: 5000 })
    .catch(() => {});
  await new Promise((resolve) => setTimeout(resolve, 500));
  await page.evaluate(() => window.zunk.update());
  return page.evaluate(() => ({
    draws: window.zunk.draws.length,
    menuShown: !document.getElementById('console').hidden,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
}

// Run in the page: types `keys` at `moment`, 'interactive' (the document
// parsed, its deferred scripts not yet run) or 'DOMContentLoaded'.
function typeAt(moment, keys) {
  const type = () => {
    for (const key of keys) document.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true }));
  };
  if (moment === 'DOMContentLoaded') document.addEventListener(moment, type);
  else document.addEventListener('readystatechange', () => document.readyState === moment && type());
}

const server = await serve(site);
const browser = await launch();
try {
  const url = `${server.url}?seed=${seed}&test`;
  const clicked = await showAfter(browser, url, (page) => page.click('#console [data-key="p"]'));
  if (clicked.menuShown || clicked.draws < 20) fail(`a click on "p." did not start the show: ${JSON.stringify(clicked)}`);
  if (clicked.notice) fail(`"p." (no sound) left a notice: ${clicked.notice}`);

  // Keys typed ahead: once the document is parsed, before the page's script
  // runs (index.html keeps them), and at DOMContentLoaded, where "x", no
  // letter of the menu, makes it ask again and "p" answers.
  for (const [moment, keys] of [['interactive', 'p'], ['DOMContentLoaded', 'xp']]) {
    const typedAhead = await showAfter(browser, url, () => {}, typeAt, moment, keys);
    if (typedAhead.menuShown || typedAhead.draws < 20) {
      fail(`"${keys}" typed at ${moment} did not answer the menu: ${JSON.stringify(typedAhead)}`);
    }
    if (typedAhead.notice) fail(`"${keys}" typed at ${moment} left a notice: ${typedAhead.notice}`);
  }
  console.log('a click and keys typed ahead answer the menu');
} finally {
  await browser.close();
  server.close();
}
