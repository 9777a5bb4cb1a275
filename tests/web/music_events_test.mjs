// The whole show in real time with its music: the show runs ahead of the
// canvas, so each of its music events (the start, the finale's volume
// steps, the stop) reaches the mixer before its sample and is mixed on it.
// Prints how late each kind was.
// node music_events_test.mjs SITE SEED
import { serve, launch, startShow, fail, passed } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const kRate = 11025;
// Time the page's thread may lose to a busy machine before a message passes.
const kSlackFrames = Math.round(kRate * 0.033);

const server = await serve(site);
const browser = await launch();
try {
  const page = await startShow(browser, `${server.url}?seed=${seed}&test`, 'a');
  await page.waitForFunction(() => document.title === 'done', { polling: 200, timeout: 120000 });
  const { sound, notice } = await page.evaluate(() => ({
    sound: window.zunk.sound,
    notice: document.getElementById('notice').textContent,
  }));
  if (notice) fail(`the page says: ${notice}`);
  const kinds = sound.map(([kind]) => kind);
  if (kinds[0] !== 'start' || kinds.at(-1) !== 'stop' || !kinds.includes('volumes')) {
    fail(`the music's events were ${JSON.stringify(kinds)}`);
  }
  const late = sound.filter(([, , frames]) => frames > 0);
  const worst = Math.max(...sound.map(([, , frames]) => frames));
  if (late.length > sound.length / 20 || worst > kSlackFrames) {
    fail(`${late.length} of ${sound.length} events mixed late, the latest ${worst} frames: ` +
         `${JSON.stringify(late.slice(0, 5))}`);
  }
  console.log(`start ${sound[0][2]} frames after its tick; ` +
              `${sound.length - late.length} of ${sound.length} events on their samples`);
} finally {
  await browser.close();
  server.close();
}
passed();
