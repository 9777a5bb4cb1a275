// The show loaded anew in the same browser, its menu answered at once: the
// music still plays. A browser may be slow to start an output again after
// one of its own has closed (Firefox takes about 1.9 s, near the show's
// wait for it): the music is then on its tick with nothing said, or joins
// the show late and the page says so; never silent.
// node reload_test.mjs SITE SEED
import { serve, launch, startShow, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const kSlow = 'The sound was slow to start: the music joined the show late';

const server = await serve(site);
const browser = await launch();
try {
  const address = `${server.url}?seed=${seed}&test`;
  const page = await startShow(browser, address, 'a');
  await page.waitForFunction(() => window.zunk.sound.length > 0, { polling: 20, timeout: 8000 });
  await page.goto(address);
  await page.waitForFunction(() => window.zunk?.keyAskedAt != null, { polling: 20 });
  await page.keyboard.press('a');
  // The music's start, or what the page says instead, within the output's wait.
  const { start, notice } = await page.waitForFunction(() => {
    const notice = document.getElementById('notice');
    const said = notice.hidden ? '' : notice.textContent;
    const start = window.zunk.sound.find(([kind]) => kind === 'start');
    const given = said !== '' && !said.startsWith('The sound was slow to start');
    return (start || given) && { start, notice: said };
  }, { polling: 20, timeout: 8000 });
  if (!start) fail(`after a reload the music did not start: the page says "${notice}"`);
  const late = start[2];
  if (notice !== '' && notice !== kSlow) fail(`after a reload the page says: ${notice}`);
  if (notice === '' && late !== 0) fail(`after a reload the music started ${late} frames late, and nothing said so`);
  console.log(notice ? `the music joined ${late} frames late, and the page said so` : 'the music started on its tick');
} finally {
  await browser.close();
  server.close();
}
passed();
