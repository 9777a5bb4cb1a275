// The device menu on the page, answered the ways a person answers it: a key,
// or a tap or click on a line, picks that line's device; and when the page's
// audio cannot start, "a" still starts the show, silent, and the page says
// why (where the engine's driver can break the page's audio before its
// scripts run).
// node menu_test.mjs SITE SEED
import { serve, launch, tapOn, engine, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);

// Opens the page with `prepare` run before its scripts, answers the menu
// with `answer`, and returns what the page shows once the show has drawn 20
// pictures, or after 5 s if it does not.
async function showAfter(browser, url, answer, prepare) {
  const page = await browser.newPage();
  if (prepare) await page.evaluateOnNewDocument(prepare);
  await page.goto(url);
  await page.waitForFunction(() => window.zunk?.menuAt != null, { polling: 20 });
  await answer(page);
  await page.waitForFunction(async () => (await window.zunk.update(), window.zunk.draws.length >= 20),
                             { polling: 50, timeout: 5000 }).catch(() => {});
  return page.evaluate(() => ({
    draws: window.zunk.draws.length,
    menuShown: !document.getElementById('console').hidden,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
}

const noAudio = () => {
  window.AudioContext = class { constructor() { throw new Error('no audio device'); } };
};
const cases = [
  { what: 'a tap on "p."', answer: (page) => tapOn(page, '#console [data-key="p"]'), notice: /^$/ },
  { what: 'the key "p"', answer: (page) => page.keyboard.press('p'), notice: /^$/ },
  {
    what: '"a" with no audio', answer: (page) => page.keyboard.press('a'), prepare: noAudio,
    notice: /No sound: .*no audio device.*runs silent/, engines: ['chromium'],
  },
];

const server = await serve(site);
const browser = await launch();
try {
  const url = `${server.url}?seed=${seed}&test`;
  for (const { what, answer, prepare, notice, engines } of cases) {
    if (engines && !engines.includes(engine)) continue;
    const shown = await showAfter(browser, url, answer, prepare);
    if (shown.menuShown || shown.draws < 20) fail(`${what} did not start the show: ${JSON.stringify(shown)}`);
    if (!notice.test(shown.notice)) fail(`after ${what} the page says "${shown.notice}"`);
    console.log(`${what}: the show runs${shown.notice ? `, "${shown.notice}"` : ''}`);
  }
} finally {
  await browser.close();
  server.close();
}
passed();
