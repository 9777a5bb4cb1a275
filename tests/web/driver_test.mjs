// What every engine's driver must do for the other tests to be sure: a
// browser that dies under a test makes its next operation fail at once, not
// wait for the test's time limit; and a test that ends, however it ends,
// leaves none of the processes and folders its driver started behind.
// node driver_test.mjs SITE
import { execFile } from 'node:child_process';
import { existsSync } from 'node:fs';
import { serve, launch, engine, fail, passed } from './browser.mjs';
import { held, sleep, until } from './processes.mjs';

const [site, role] = process.argv.slice(2);

async function openPage(server, browser) {
  const page = await browser.newPage();
  await page.goto(`${server.url}?seed=1&test`);
  await page.waitForFunction(() => window.zunk?.menuAt != null, { polling: 20 });
  return page;
}

if (role === 'failing') {
  // A test that fails with its browser open: it says what it holds, then fails.
  const server = await serve(site);
  await openPage(server, await launch());
  console.log(JSON.stringify(held()));
  fail('failing on purpose');
}

const server = await serve(site);
const browser = await launch();
try {
  const page = await openPage(server, browser);
  process.kill(-browser.process().pid, 'SIGKILL');
  const outcome = await Promise.race([
    page.evaluate(() => 1).then(() => 'answered', () => 'failed'),
    sleep(10000).then(() => 'waited 10 s'),
  ]);
  if (outcome !== 'failed') fail(`with its browser killed, the page's evaluate ${outcome}`);
} finally {
  await browser.close();
  server.close();
}

const { code, said } = await new Promise((resolve) => {
  const child = execFile(process.execPath, [process.argv[1], site, 'failing'], (error, stdout) =>
    resolve({ code: child.exitCode, said: stdout }));
});
if (code !== 1) fail(`the failing test ended with ${code}: ${said}`);
const { groups, folders } = JSON.parse(said.split('\n')[0]);
const running = (pgid) => {
  try {
    process.kill(-pgid, 0);
    return true;
  } catch {
    return false;
  }
};
await until(() => !groups.some(running), 'the end of the failed test\'s processes', 5000)
  .catch(() => fail(`a failed test left process groups ${groups.filter(running)} running`));
const left = folders.filter((folder) => existsSync(folder));
if (left.length) fail(`a failed test left ${left.join(', ')}`);
console.log(`${engine}: a killed browser fails the next operation; a failed test leaves ` +
            `none of its ${groups.length} process groups and ${folders.length} folders`);
passed();
