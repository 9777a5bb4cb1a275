// The end of the show: the page returns to the text mode the program
// returns to, its screen cleared, and says how to see the show again; a key
// starts it again in the same page, with the address's options (its menu,
// then its pictures, and the sound readied for the first show starting the
// music again), and at the next end so does a tap. The show's clock runs
// fast (a test's hook of the page) so that a whole show takes seconds.
// node end_test.mjs SITE SEED
import { serve, launch, startShow, fail } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const kEndLine = 'The show has ended. Press a key or tap to see it again.';

const ended = (page) => page.waitForFunction(() => document.title === 'done', { polling: 50, timeout: 60000 });

function screenNow(page) {
  return page.evaluate(() => ({
    picture: !document.getElementById('screen').hidden,
    text: document.getElementById('console').hidden ? null : document.getElementById('console').textContent,
    hint: document.getElementById('hint').hidden ? '' : document.getElementById('hint').textContent,
    runs: window.zunk.runs,
    samePage: window.before === 1,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
}

// After the end: the text mode's screen, cleared, and the end line.
async function expectTheEnd(page, run) {
  await ended(page);
  const end = await screenNow(page);
  if (end.picture || end.text !== '' || end.hint !== kEndLine || end.runs !== run || end.notice) {
    fail(`after show ${run} the page shows ${JSON.stringify(end)}`);
  }
}

// Seen again: the menu in the same page, and pictures once `key` answers it.
async function expectAgain(page, run, key) {
  await page.waitForFunction(() => window.zunk.menuAt != null, { polling: 20, timeout: 5000 });
  const menu = await screenNow(page);
  if (!menu.samePage || menu.runs !== run || !/Select an output device/.test(menu.text ?? '')) {
    fail(`show ${run} did not start again in the same page: ${JSON.stringify(menu)}`);
  }
  await page.keyboard.press(key);
  await page.waitForFunction(() => window.zunk.firstPictureAt != null, { polling: 20, timeout: 5000 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  await page.evaluate(() => window.zunk.update());
  const { draws, picture, notice } = await page.evaluate(() => ({
    draws: window.zunk.draws.length, picture: !document.getElementById('screen').hidden,
    notice: document.getElementById('notice').hidden ? '' : document.getElementById('notice').textContent,
  }));
  if (!picture || draws < 5) fail(`show ${run} drew ${draws} pictures`);
  if (notice) fail(`show ${run}, answered "${key}", says: ${notice}`);
}

const server = await serve(site);
const browser = await launch();
try {
  const page = await startShow(browser, `${server.url}?test&pace=32&seed=${seed}`, 'a');
  await page.evaluate(() => { window.before = 1; });
  await expectTheEnd(page, 1);
  await page.keyboard.press('x');
  await expectAgain(page, 2, 'a');
  await expectTheEnd(page, 2);
  await page.click('#hint');
  await expectAgain(page, 3, 'p');
  console.log('the end shown twice; a key and a tap started the show again');
} finally {
  await browser.close();
  server.close();
}
