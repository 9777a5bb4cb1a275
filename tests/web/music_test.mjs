// The music the page plays, from its first sample: the show in real time,
// its menu answered "a", the worklet's output taken from the frame the mode
// set's tick is heard at. It must be the native render sample for sample,
// starting at the sample the native program starts the music at (its trace
// gives the tick), with its start mixed on that sample: the first note heard.
// node music_test.mjs SITE NATIVE_RAW NATIVE_TRACE SEED SECONDS
import { readFile } from 'node:fs/promises';
import { serve, launch, startShow, fail, passed } from './browser.mjs';

const [site, nativeRaw, nativeTrace, seed, seconds] = process.argv.slice(2);
const kTicksPerSecond = 25175000;
const raw = await readFile(nativeRaw);
const native = new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);
const started = /^# (\d+) music start/m.exec(await readFile(nativeTrace, 'utf8'));
if (!started) fail('the native trace has no music start');

const server = await serve(site);
const browser = await launch();
try {
  const page = await startShow(browser, `${server.url}?seed=${seed}&test`, 'a');
  await page.waitForFunction(() => window.zunk.firstPictureAt !== null, { polling: 20 });
  // A busy machine may leave the output behind the wall clock: a margin.
  await new Promise((resolve) => setTimeout(resolve, Number(seconds) * 1000 + 1500));
  const { from, origin, rate, samples, sound, notice } = await page.evaluate(async () => ({
    ...await window.zunk.tap(),
    sound: window.zunk.sound,
    notice: document.getElementById('notice').textContent,
  }));
  if (notice) fail(`the page says: ${notice}`);
  if (rate !== 11025) fail(`the output runs at ${rate} Hz, not the show's 11,025`);
  if (from !== origin) fail(`the output was taken from frame ${from}, not from tick 0's ${origin}`);
  const [kind, frame, late] = sound[0] ?? [];
  if (kind !== 'start' || late !== 0) fail(`the music's start was mixed ${late} frames late`);
  // The native mix starts at the frame of its tick; before it, silence.
  const offset = Math.floor(Number(started[1]) * rate / kTicksPerSecond);
  if (frame - origin !== offset) {
    fail(`the music starts at frame ${frame - origin} of the schedule, natively at ${offset}`);
  }
  const frames = Number(seconds) * rate;
  if (samples.length < 2 * frames) fail(`only ${samples.length / 2} frames of output taken`);
  for (let i = 0; i < 2 * frames; ++i) {
    const expected = i < 2 * offset ? 0 : native[i - 2 * offset];
    if (samples[i] !== expected) fail(`sample ${i} differs: page ${samples[i]}, native ${expected}`);
  }
  console.log(`${frames} frames equal from the first; the music starts at frame ${offset} ` +
              'of the schedule, as natively');
} finally {
  await browser.close();
  server.close();
}
passed();
