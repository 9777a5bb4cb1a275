// The device menu on the page, answered the ways a person answers it: a key,
// or a tap or click on a line, picks that line's device; and keys typed
// before the menu asks (from the page's first moment, before its scripts
// have arrived) are kept and answer it in order. (A page whose audio cannot
// start: faults_test.mjs.)
// node menu_test.mjs SITE SEED
import { serve, launch, tapOn, fail, passed } from './browser.mjs';
import { until } from './processes.mjs';

const [site, seed] = process.argv.slice(2);

// Opens the page anew (its script run first, if any; with `hold`, that
// path held back until the menu's answer has reached the page, once the
// page has asked for `ready`), answers the menu with `answer`, and returns
// what the page shows once the show has drawn 20 pictures, or after 5 s if
// it does not.
async function showAfter(page, server, url, { answer, first = [null], hold, ready }) {
  if (hold) {
    server.runFirst(signals);
    const release = server.hold(hold);
    const from = server.requests.length;
    const asked = (path) => server.requests.slice(from).includes(path);
    await page.goto(url, { waitUntil: 'none' });
    await until(() => asked(hold) && asked(ready), `the page's requests for ${hold} and ${ready}`);
    await answer(page);
    await until(() => asked('/key'), `the key, ${hold} held back,`, 5000).finally(release);
  } else {
    server.runFirst(...first);
    await page.goto(url);
    await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 20 });
    await answer(page);
  }
  await page.waitForFunction(async () => (await window.zunk.update(), window.zunk.draws.length >= 20),
                             { polling: 50, timeout: 5000 }).catch(() => {});
  return page.evaluate(() => ({
    draws: window.zunk.draws.length,
    menuShown: !document.getElementById('console').hidden,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
}

// Run in the page, first: it tells the test's server when the document is
// parsed (asking for /parsed) and when a key reaches it (/key), since
// WebKit's driver runs no script of the test's in a page still loading.
function signals() {
  document.addEventListener('readystatechange', () => document.readyState === 'interactive' && fetch('/parsed'));
  document.addEventListener('keydown', () => fetch('/key'));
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

const press = (key) => (page) => page.keyboard.press(key);
const nothing = () => {};
const cases = [
  // Typed ahead, by the browser's own keys, while the server holds back the
  // page's script (from the moment the document is parsed: index.html keeps
  // the key), or the program's (once the page has asked for it: the page
  // keeps the key till the program asks). The page's script is held first:
  // WebKit takes a page's module scripts from its memory for every page
  // after, whatever the server says.
  { what: '"p" pressed before the page\'s script arrived', answer: press('p'), hold: '/page.js', ready: '/parsed' },
  { what: '"p" pressed before the program arrived', answer: press('p'), hold: '/zunk.js', ready: '/zunk.js' },
  { what: 'a tap on "p."', answer: (page) => tapOn(page, '#console [data-key="p"]') },
  { what: 'the key "p"', answer: press('p') },
  // Typed ahead by the page itself: once the document is parsed, before the
  // page's script runs, and at DOMContentLoaded, where "x", no letter of the
  // menu, makes it ask again and "p" answers.
  { what: '"p" typed once the document is parsed', answer: nothing, first: [typeAt, 'interactive', 'p'] },
  { what: '"xp" typed at DOMContentLoaded', answer: nothing, first: [typeAt, 'DOMContentLoaded', 'xp'] },
];

const server = await serve(site);
const browser = await launch();
try {
  const url = `${server.url}?seed=${seed}&test`;
  const page = await browser.newPage();
  for (const { what, ...how } of cases) {
    const shown = await showAfter(page, server, url, how);
    if (shown.menuShown || shown.draws < 20) fail(`${what} did not answer the menu: ${JSON.stringify(shown)}`);
    if (shown.notice) fail(`after ${what} ("p.", no sound) the page says "${shown.notice}"`);
    console.log(`${what}: the show runs`);
  }
} finally {
  await browser.close();
  server.close();
}
passed();
