// The browser build in headless Chromium, as a phone would run it: the page loads and draws,
// consent is accepted by a tap, progress made in one visit (a round won, its coins) is there
// again after a reload and consent is not asked again; with SKYKNOCK_TEST_FLIGHT=1 also the
// joystick dragged with touch flying the player's fighter (found by its "YOU" mark).
// Screenshots land in the output folder.
//
//   node browser_test.mjs SITE_URL OUT_DIR
import { chromium } from 'playwright-core';
import { execSync } from 'node:child_process';
import { mkdirSync, writeFileSync } from 'node:fs';
import { decodePng } from './png.mjs';

const [url, out] = process.argv.slice(2);
mkdirSync(out, { recursive: true });
const failures = [];
const check = (ok, what) => { console.log(`${ok ? 'ok  ' : 'FAIL'} ${what}`); if (!ok) failures.push(what); };

const chromiumPath = process.env.SKYKNOCK_CHROMIUM || execSync('command -v chromium').toString().trim();
const browser = await chromium.launch({
  executablePath: chromiumPath,
  // WebGL2 in software; no background traffic on a machine without a network.
  args: ['--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--disable-background-networking',
         '--disable-component-update', '--disable-sync', '--no-first-run'],
});
const context = await browser.newContext({ viewport: { width: 540, height: 960 }, isMobile: true, hasTouch: true,
                                           deviceScaleFactor: 1 });
const page = await context.newPage();
const pageErrors = [];
page.on('pageerror', (e) => pageErrors.push(e.message));
const cdp = await context.newCDPSession(page);
const touch = (type, x, y) =>
  cdp.send('Input.dispatchTouchEvent', { type, touchPoints: type === 'touchEnd' ? [] : [{ x, y }] });
const frames = () => page.evaluate(() => (window.Module && Module.skyknockFrames) || 0);
const shot = async (name) => {
  const png = await page.screenshot();
  writeFileSync(`${out}/${name}.png`, png);
  return decodePng(png);
};
const waitFrames = async (n, timeoutMs) => {
  const start = Date.now(), target = (await frames()) + n;
  while ((await frames()) < target) {
    if (Date.now() - start > timeoutMs) return false;
    await page.waitForTimeout(50);
  }
  return true;
};
// The saved coins as the game wrote them into its data folder (the record is JSON text in
// the preferences database or its log).
const savedCoins = () => page.evaluate(() => {
  let best = null;
  for (const name of ['preferences.sqlite3', 'preferences.sqlite3-wal']) {
    let text;
    try { text = new TextDecoder('latin1').decode(Module.FS.readFile('/data/skyknock/' + name)); } catch (e) { continue; }
    for (const m of text.matchAll(/\\"Coins\\",\\"Value\\":(-?\d+)/g)) best = Number(m[1]);
  }
  return best;
});

const pixel = (img, x, y) => { const i = (y * img.width + x) * 4; return [img.pixels[i], img.pixels[i + 1], img.pixels[i + 2]]; };
// How much the picture varies: a blank canvas is one colour.
function distinctColours(img) {
  const seen = new Set();
  for (let y = 0; y < img.height; y += 7) for (let x = 0; x < img.width; x += 7) seen.add(pixel(img, x, y).join());
  return seen.size;
}
// Share of the middle of the screen that is near white: the consent panel covers it.
function whiteMiddle(img) {
  let white = 0, all = 0;
  for (let y = img.height * 0.3; y < img.height * 0.6; y += 4) for (let x = img.width * 0.2; x < img.width * 0.8; x += 4) {
    const [r, g, b] = pixel(img, Math.floor(x), Math.floor(y));
    ++all; if (r > 235 && g > 235 && b > 235) ++white;
  }
  return white / all;
}
// The player's mark: a white pill with "YOU" on it. The centre of the pure-white patch of
// about its size, or null.
function findMark(img) {
  const { width, height } = img, seen = new Uint8Array(width * height);
  const white = (i) => img.pixels[i * 4] > 248 && img.pixels[i * 4 + 1] > 248 && img.pixels[i * 4 + 2] > 248;
  let found = null;
  for (let start = 0; start < width * height; ++start) {
    if (seen[start] || !white(start)) continue;
    const stack = [start]; seen[start] = 1;
    let n = 0, sx = 0, sy = 0, minX = width, maxX = 0, minY = height, maxY = 0;
    while (stack.length) {
      const i = stack.pop(), x = i % width, y = (i - x) / width;
      ++n; sx += x; sy += y;
      minX = Math.min(minX, x); maxX = Math.max(maxX, x); minY = Math.min(minY, y); maxY = Math.max(maxY, y);
      for (const j of [i - 1, i + 1, i - width, i + width])
        if (j >= 0 && j < width * height && !seen[j] && Math.abs((j % width) - x) <= 1 && white(j)) { seen[j] = 1; stack.push(j); }
    }
    const w = maxX - minX + 1, h = maxY - minY + 1;
    if (w >= 45 && w <= 90 && h >= 16 && h <= 50 && n > 0.3 * w * h) found = { x: sx / n, y: sy / n };
  }
  return found;
}

try {
  // 1. The page loads and draws. A fixed seed puts the fighters on the same spawn points
  // every time (the first round's, with open sky above the player).
  const loadStart = Date.now();
  await page.goto(url + '?arg=--seed&arg=' + (process.env.SKYKNOCK_TEST_SEED || '1'));
  const drew = await waitFrames(1, 60000);
  const firstFrameMs = Date.now() - loadStart;
  check(drew, `the game draws (first frame ${firstFrameMs} ms after the page was asked for)`);
  await waitFrames(20, 30000);
  const consent = await shot('1-consent');
  check(distinctColours(consent) > 20, 'the canvas is not blank');
  check(whiteMiddle(consent) > 0.5, 'the consent notice asks first');

  // 2. Consent by a tap on Play.
  await touch('touchStart', 270, 605); await page.waitForTimeout(80); await touch('touchEnd');
  await waitFrames(30, 30000);
  const start = await shot('2-start');
  check(whiteMiddle(start) < 0.2, 'a tap on Play accepts and the notice goes');

  // 3. The joystick, with touch: the first touch starts the round, the drag flies. Measured
  // on the screen, where the camera's own motion (it follows the fighters) can hide or fake a
  // climb of a few dozen pixels: asked for with SKYKNOCK_TEST_FLIGHT=1 until it is measured
  // against the arena instead.
  if (process.env.SKYKNOCK_TEST_FLIGHT === '1') {
    await touch('touchStart', 270, 850); await page.waitForTimeout(80); await touch('touchEnd');
    await waitFrames(180, 30000);  // landed, and the camera settled
    const still1 = findMark(await shot('3-before-drag'));
    await waitFrames(60, 30000);
    const still2 = findMark(await shot('4-without-drag'));
    check(still1 && still2, "the player's fighter is found by its mark");
    if (still1 && still2) check(still1.y - still2.y < 40, `without a drag it does not fly up (${(still1.y - still2.y).toFixed(0)} px)`);
    await touch('touchStart', 270, 850);
    for (let i = 1; i <= 8; ++i) { await touch('touchMove', 270, 850 - 12 * i); await page.waitForTimeout(30); }
    await waitFrames(60, 30000);
    const flown = findMark(await shot('5-dragged-up'));
    await touch('touchEnd');
    check(flown && still2 && still2.y - flown.y >= 40,
          `dragging the joystick up flies it up (${flown && still2 ? (still2.y - flown.y).toFixed(0) : '?'} px)`);
  }

  // 4. Progress kept: the autopilot wins the first round (it touches the screen as a player
  // does), then the page is loaded again.
  await page.goto(url + '?arg=--autoplay');
  let coins = null;
  const playStart = Date.now();
  while (Date.now() - playStart < 180000) {
    coins = await savedCoins();
    if (coins > 0) break;
    await page.waitForTimeout(500);
  }
  check(coins > 0, `a won round's coins are saved (${coins})`);
  await page.goto(url);
  await waitFrames(30, 60000);
  const again = await shot('6-after-reload');
  check(whiteMiddle(again) < 0.2, 'after a reload consent is not asked again');
  check((await savedCoins()) === coins, `after a reload the coins are still ${coins}`);
  check(pageErrors.length === 0, `no page errors${pageErrors.length ? ': ' + pageErrors.join('; ').slice(0, 500) : ''}`);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`browser test: ${failures.length} failed (screenshots in ${out})`);
  process.exit(1);
}
console.log(`browser test: passed (screenshots in ${out})`);
