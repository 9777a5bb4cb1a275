// The page's headless run for a seed: its trace must be the native
// program's, line for line. Prints the page's run time beside the show's.
// node trace_test.mjs SITE NATIVE_TRACE SEED
import { readFile } from 'node:fs/promises';
import { serve, launch, runToEnd, fail, passed } from './browser.mjs';

const [site, nativeTrace, seed] = process.argv.slice(2);
const expected = (await readFile(nativeTrace, 'utf8')).split('\n');
const server = await serve(site);
const browser = await launch();
try {
  const page = await runToEnd(browser, `${server.url}?headless&seed=${seed}&test`);
  const { trace, ms } = await page.evaluate(() => ({
    trace: document.getElementById('trace').textContent,
    ms: window.zunk.finishedAt - window.zunk.startedAt,
  }));
  const lines = trace.split('\n');
  const first = lines.findIndex((line, i) => line !== expected[i]);
  if (first >= 0 || lines.length !== expected.length) {
    fail(`line ${first + 1} differs: page "${lines[first]}", native "${expected[first]}" ` +
         `(${lines.length} and ${expected.length} lines)`);
  }
  const retraces = lines.filter((line) => /^\d/.test(line)).length;
  const showMs = retraces / 70.0863 * 1000;
  console.log(`${retraces} retraces equal; the page ran the show in ${ms.toFixed(0)} ms, ` +
              `${(showMs / ms).toFixed(0)}x real time`);
} finally {
  await browser.close();
  server.close();
}
passed();
