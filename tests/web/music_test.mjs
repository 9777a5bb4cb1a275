// The music's first seconds mixed in the page (the worklet's mixer in an
// OfflineAudioContext) must be the native render, sample for sample.
// node music_test.mjs SITE NATIVE_RAW SECONDS
import { readFile } from 'node:fs/promises';
import { serve, launch, fail, passed } from './browser.mjs';

const [site, nativeRaw, seconds] = process.argv.slice(2);
const raw = await readFile(nativeRaw);
const native = new Int16Array(raw.buffer, raw.byteOffset, raw.length / 2);
const server = await serve(site);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.goto(`${server.url}?headless&test`);
  await page.waitForFunction(() => document.title === 'done', { polling: 50 });
  const samples = await page.evaluate(async (seconds) => {
    const rate = 11025;
    const context = new OfflineAudioContext(2, rate * seconds, rate);
    await context.audioWorklet.addModule('mixer_worklet.js');
    const module = await WebAssembly.compileStreaming(fetch('zunk.wasm'));
    // The file laid out by the player's rules, as module_render does natively,
    // started with the worklet at frame 0.
    const file = new Uint8Array(await (await fetch('zunk.mod')).arrayBuffer());
    const start = { type: 'start', image: file, file: true, rate, loop: true,
                    volumes: [255, 255, 255, 255], frame: 0 };
    const node = new AudioWorkletNode(context, 'zunk-mixer', {
      numberOfInputs: 0, outputChannelCount: [2], processorOptions: { module, start },
    });
    const reply = new Promise((resolve) => { node.port.onmessage = (e) => resolve(e.data); });
    node.connect(context.destination);
    const rendering = context.startRendering();
    const started = await reply;
    if (started.outcome !== 0) return started;
    const buffer = await rendering;
    const left = buffer.getChannelData(0);
    const right = buffer.getChannelData(1);
    const out = new Array(left.length * 2);
    for (let i = 0; i < left.length; ++i) {
      out[2 * i] = Math.round(left[i] * 32768);
      out[2 * i + 1] = Math.round(right[i] * 32768);
    }
    return out;
  }, Number(seconds));
  if (!Array.isArray(samples)) fail(`the mixer refused the module: ${JSON.stringify(samples)}`);
  const first = samples.findIndex((s, i) => s !== native[i]);
  if (first >= 0) fail(`sample ${first} differs: page ${samples[first]}, native ${native[first]}`);
  console.log(`${samples.length / 2} frames equal`);
} finally {
  await browser.close();
  server.close();
}
passed();
