// The device menu on the page, answered the ways a person answers it: a key,
// or a tap or click on a line, picks that line's device; and keys typed
// before the menu asks (from the page's first moment) are kept and answer it
// in order (where the engine's driver can type before the page's scripts
// run). (A page whose audio cannot start: faults_test.mjs.)
// node menu_test.mjs SITE SEED
import { serve, launch, tapOn, engine, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);

// Opens the page with `prepare(...args)` run before its scripts, answers the
// menu with `answer`, and returns what the page shows once the show has
// drawn 20 pictures, or after 5 s if it does not.
async function showAfter(browser, url, answer, prepare, ...args) {
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare, ...args);
  await page.goto(url);
  await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 20 });
  await answer(page);
  await page.waitForFunction(async () => (await window.zunk.update(), window.zunk.draws.length >= 20),
                             { polling: 50, timeout: 5000 }).catch(() => {});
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

const nothing = () => {};
const cases = [
  { what: 'a tap on "p."', answer: (page) => tapOn(page, '#console [data-key="p"]') },
  { what: 'the key "p"', answer: (page) => page.keyboard.press('p') },
  // Typed ahead: once the document is parsed, before the page's script runs
  // (index.html keeps them), and at DOMContentLoaded, where "x", no letter
  // of the menu, makes it ask again and "p" answers.
  { what: '"p" typed once the document is parsed', answer: nothing, prepare: [typeAt, 'interactive', 'p'],
    engines: ['chromium'] },
  { what: '"xp" typed at DOMContentLoaded', answer: nothing, prepare: [typeAt, 'DOMContentLoaded', 'xp'],
    engines: ['chromium'] },
];

const server = await serve(site);
const browser = await launch();
try {
  const url = `${server.url}?seed=${seed}&test`;
  for (const { what, answer, prepare = [], engines } of cases) {
    if (engines && !engines.includes(engine)) continue;
    const shown = await showAfter(browser, url, answer, ...prepare);
    if (shown.menuShown || shown.draws < 20) fail(`${what} did not answer the menu: ${JSON.stringify(shown)}`);
    if (shown.notice) fail(`after ${what} ("p.", no sound) the page says "${shown.notice}"`);
    console.log(`${what}: the show runs`);
  }
} finally {
  await browser.close();
  server.close();
}
passed();
