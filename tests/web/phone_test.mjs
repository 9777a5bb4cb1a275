// The page on a phone, a 390x844 touch screen: the menu says how to answer
// and each of its lines is a finger's target (44 CSS px or more); a tap on a
// line starts the show, whose picture fills the width held upright and,
// turned and fullscreen, the screen's height. The screenshots of the three
// (phone-*.png, beside the test) are for a person to look at.
// node phone_test.mjs SITE SEED
import { writeFileSync } from 'node:fs';
import { serve, launch, fail } from './browser.mjs';

const [site, seed] = process.argv.slice(2);
const kFinger = 44;

const near = (a, b) => Math.abs(a - b) < 1;

function canvasBox(page) {
  return page.evaluate(() => {
    const { x, y, width, height } = document.getElementById('screen').getBoundingClientRect();
    return { x, y, width, height, fullscreen: document.fullscreenElement !== null };
  });
}

async function waitForLayout(page, expectedWidth) {
  await page.waitForFunction(
      (w) => Math.abs(document.getElementById('screen').getBoundingClientRect().width - w) < 1,
      { polling: 20, timeout: 3000 }, expectedWidth).catch(() => {});
  return canvasBox(page);
}

const server = await serve(site);
const browser = await launch();
try {
  const page = await browser.newPage();
  await page.emulatePhone({ width: 390, height: 844 });
  await page.goto(`${server.url}?test&seed=${seed}`);
  await page.waitForFunction(() => window.zunk?.menuAt != null, { polling: 20 });

  const menu = await page.evaluate(() => ({
    coarse: matchMedia('(pointer: coarse)').matches,
    hint: document.getElementById('hint').hidden ? '' : document.getElementById('hint').textContent,
    lines: [...document.querySelectorAll('#console [data-key]')].map((line) => {
      const box = line.getBoundingClientRect();
      return { key: line.dataset.key, top: box.top, height: box.height };
    }),
  }));
  writeFileSync('phone-menu.png', await page.screenshot());
  if (!menu.coarse) fail('the emulated phone is no touch screen: (pointer: coarse) does not match');
  if (menu.hint !== 'Press a letter, or tap a line') fail(`the menu's hint is "${menu.hint}"`);
  if (menu.lines.length < 2) fail(`the menu shows ${menu.lines.length} lines`);
  for (const [i, line] of menu.lines.entries()) {
    if (line.height < kFinger) fail(`line "${line.key}." is ${line.height} px tall`);
    const next = menu.lines[i + 1];
    if (next && next.top < line.top + line.height) fail(`line "${next.key}." overlaps "${line.key}."`);
  }

  await page.touch('#console [data-key="p"]');
  await page.waitForFunction(() => window.zunk.firstPictureAt != null, { polling: 20, timeout: 5000 });
  const upright = await waitForLayout(page, 390);
  writeFileSync('phone-show.png', await page.screenshot());
  if (!near(upright.x, 0) || !near(upright.width, 390) || !near(upright.height, 390 * 3 / 4)) {
    fail(`held upright the picture is ${JSON.stringify(upright)}, not the width of the screen`);
  }

  await page.emulatePhone({ width: 844, height: 390 });
  await page.evaluateAsUser(() => document.documentElement.requestFullscreen());
  const turned = await waitForLayout(page, 520);
  writeFileSync('phone-landscape.png', await page.screenshot());
  if (!turned.fullscreen || !near(turned.y, 0) || !near(turned.height, 390) ||
      !near(turned.x, (844 - 520) / 2)) {
    fail(`turned and fullscreen the picture is ${JSON.stringify(turned)}, not the screen's height`);
  }
  console.log(`${menu.lines.length} menu lines, ${Math.min(...menu.lines.map((l) => l.height))} px ` +
              `or taller; the picture ${upright.width}x${upright.height} upright, ` +
              `${turned.width}x${turned.height} turned`);
} finally {
  await browser.close();
  server.close();
}
