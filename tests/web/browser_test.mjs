// The browser build in headless Chromium, as a phone would run it: the page loads and draws,
// consent is accepted by a tap, progress made in one visit (a round won, its coins) is kept
// in the browser when the tab closes and is there again, consent not asked again, when the
// game is opened again; with SKYKNOCK_TEST_FLIGHT=1 also the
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
// The saved coins: the record is JSON text in the preferences database or its log, read either
// from the game's data folder as the running game sees it, or from the browser's own storage
// (IndexedDB, where the page keeps a copy of that folder), which outlives the tab.
const recordFiles = ['preferences.sqlite3', 'preferences.sqlite3-wal'].map((name) => '/data/skyknock/' + name);
function coinsIn(texts) {
  let last = null;
  for (const text of texts) for (const m of text.matchAll(/\\"Coins\\",\\"Value\\":(-?\d+)/g)) last = Number(m[1]);
  return last;
}
const savedCoins = async () => coinsIn(await page.evaluate((files) => files.flatMap((file) => {
  try { return [new TextDecoder('latin1').decode(Module.FS.readFile(file))]; } catch (e) { return []; }
}), recordFiles));
const storedCoins = async () => coinsIn(await page.evaluate((files) => new Promise((resolve) => {
  const open = indexedDB.open('/data');
  open.onupgradeneeded = (e) => e.target.transaction.abort();  // nothing stored yet: leave it so
  open.onerror = () => resolve([]);
  open.onsuccess = () => {
    const db = open.result;
    if (!db.objectStoreNames.contains('FILE_DATA')) { db.close(); resolve([]); return; }
    const store = db.transaction('FILE_DATA').objectStore('FILE_DATA');
    const texts = [];
    let left = files.length;
    const done = () => { if (--left === 0) { db.close(); resolve(texts); } };
    for (const file of files) {
      const get = store.get(file);
      get.onsuccess = () => { if (get.result && get.result.contents) texts.push(new TextDecoder('latin1').decode(get.result.contents)); done(); };
      get.onerror = done;
    }
  };
}), recordFiles));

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
  // The page stays silent until it is touched (the browser's rule); SDL's sound runs after.
  const sound = await page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state) || 'none');
  check(sound === 'running', `after the tap the sound plays (${sound})`);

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
  // does), the tab is closed (the page leaves for another on the same site, which shares its
  // storage but runs no game), and the game is opened again.
  await page.goto(url + '?arg=--autoplay');
  const playStart = Date.now();
  while (Date.now() - playStart < 180000 && !((await storedCoins()) > 0)) await page.waitForTimeout(500);
  await page.goto(url + 'the-game-was-closed');
  const coins = await storedCoins();
  check(coins > 0, `a won round's coins are kept in the browser after its tab closes (${coins})`);
  await page.goto(url);
  await waitFrames(30, 60000);
  const again = await shot('6-after-reload');
  check(whiteMiddle(again) < 0.2, 'opened again, consent is not asked again');
  const coinsAgain = await savedCoins();
  check(coinsAgain === coins, `opened again, the game has the ${coins} coins (${coinsAgain})`);
  check(pageErrors.length === 0, `no page errors${pageErrors.length ? ': ' + pageErrors.join('; ').slice(0, 500) : ''}`);
} finally {
  await browser.close();
}
if (failures.length) {
  console.log(`browser test: ${failures.length} failed (screenshots in ${out})`);
  process.exit(1);
}
console.log(`browser test: passed (screenshots in ${out})`);
