// Plays the web build in headless Chromium as a phone would: a 540x960 touch
// screen, a finger on the glass. It serves the built site itself on 127.0.0.1
// and lets the page reach nothing else.
//   node play-in-browser.mjs --site build-web/site [--shots DIR] [--seconds N]
// Prints one JSON line with what it measured; exits non-zero on a failed check.
import { createServer } from 'node:http';
import { readFile, mkdir, stat } from 'node:fs/promises';
import { extname, join, normalize } from 'node:path';
import { execFileSync } from 'node:child_process';
import puppeteer from 'puppeteer-core';

const args = process.argv.slice(2);
const option = (name, fallback) => {
  const i = args.lastIndexOf(name);
  return i >= 0 && i + 1 < args.length ? args[i + 1] : fallback;
};
const site = option('--site', 'build-web/site');
const shots = option('--shots', 'build-web/shots');
const measureSeconds = Number(option('--seconds', '10'));
const browserPath = option('--browser', process.env.CHROMIUM || '/usr/bin/chromium');
const nativeProgram = option('--native', null);  // the desktop build, to compare a headless bot's runs with
const frameTimesOnly = args.includes('--frame-times');  // only measure the bot's frames (see frameTimes)

const types = { '.html': 'text/html', '.js': 'text/javascript', '.wasm': 'application/wasm',
                '.data': 'application/octet-stream', '.json': 'application/json' };

function serve(root) {
  const server = createServer(async (req, res) => {
    const path = normalize(decodeURIComponent(new URL(req.url, 'http://x').pathname)).replace(/^(\.\.[/\\])+/, '');
    const file = join(root, path.endsWith('/') ? path + 'index.html' : path);
    try {
      const body = await readFile(file);
      res.writeHead(200, { 'Content-Type': types[extname(file)] || 'application/octet-stream' });
      res.end(body);
    } catch {
      res.writeHead(404);
      res.end();
    }
  });
  return new Promise((resolve) => server.listen(0, '127.0.0.1', () => resolve(server)));
}

const failures = [];
function check(ok, what) {
  console.error(`${ok ? 'ok  ' : 'FAIL'} ${what}`);
  if (!ok) failures.push(what);
  return ok;
}

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// The game's own report (and the loop's times), as the page exports it.
const status = (page) => page.evaluate(() => window.laneRaider && window.laneRaider.status());

async function waitFor(page, what, test, seconds) {
  const until = Date.now() + seconds * 1000;
  let last = null;
  while (Date.now() < until) {
    last = await status(page);
    if (last && test(last)) return last;
    await sleep(100);
  }
  check(false, `${what} (within ${seconds} s)`);
  return last;
}

// A finger on the screen's centre: down, held, lifted.
async function tapAndHold(page, x, y, holdMs) {
  await page.touchscreen.touchStart(x, y);
  await sleep(holdMs);
  await page.touchscreen.touchEnd();
}

// Loaded and drawing: frames run and the game has set up its first scene.
async function waitForGame(page) {
  return waitFor(page, 'the game loads and runs frames', (s) => s.frames > 30 && s.loop.frames > 30, 90);
}

// The menu is up when it has shown the car carousel more often than hidden it
// (its own signals; at the start the menu shows itself, with no ShowMainMenu).
const menuShown = (s) => s.signals.ShowCarPreview > s.signals.HideCarPreview;

// Waits for the menu, then starts a run from it with a tap on the centred car.
// A build without its menu and garage starts runs by itself (the run driver
// shows no menu): the wait then ends with the first run, and there is nothing to tap.
async function startRun(page, viewport) {
  const ready = await waitFor(page, 'the menu shows (or the first run starts)',
    (s) => menuShown(s) || s.signals.PlayerSpawned >= 1, 30);
  if (ready && menuShown(ready)) {
    await tapAndHold(page, viewport.width / 2, viewport.height / 2, 80);
  }
  return waitFor(page, 'a run starts', (s) => !menuShown(s) && s.signals.PlayerSpawned >= 1 && s.signals.GameStarted >= 1, 30);
}

// The same seed gives the same runs in the browser as on the desktop: the bot
// plays two headless runs in each and both print the same summary line.
async function sameRunsAsNative(browser, origin) {
  const play = ['--headless', '--bot', '--runs', '2', '--seed', '3'];
  const native = execFileSync(nativeProgram, play, { encoding: 'utf8' }).split('\n').find((l) => l.startsWith('runs '));
  const page = await browser.newPage();
  let web = null;
  page.on('console', (m) => { if (m.text().startsWith('runs ')) web = m.text(); });
  await page.goto(`${origin}/?headless&bot&runs=2&seed=3`, { waitUntil: 'load' });
  const until = Date.now() + 120000;
  while (!web && Date.now() < until) await sleep(200);
  check(web === native, `a headless bot plays the same runs as on the desktop (${web} | ${native})`);
  await page.close();
}

// The loop's own times while the bot plays, as they come (the browser's GPU
// work happens after each frame) and with each frame waited for until drawn.
async function frameTimes(browser, origin) {
  const out = {};
  for (const [name, query] of [['as_drawn_by_the_browser', '?bot&seed=3'], ['finished_each_frame', '?bot&seed=3&finish-frames']]) {
    const page = await browser.newPage();
    await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true });
    await page.goto(origin + '/' + query, { waitUntil: 'load' });
    await waitForGame(page);
    const a = await status(page);
    await sleep(measureSeconds * 1000);
    const b = await status(page);
    const n = b.loop.frames - a.loop.frames;
    out[name] = { frames: n,
                  work_ms_mean: (b.loop.work_ms_mean * b.loop.frames - a.loop.work_ms_mean * a.loop.frames) / n,
                  work_ms_median: b.loop.work_ms_median,
                  interval_ms_mean: (b.loop.interval_ms_mean * b.loop.frames - a.loop.interval_ms_mean * a.loop.frames) / n,
                  render_frame_ms: b.render.frame_ms };
    await page.screenshot({ path: join(shots, `web-bot-${name}.png`) });
    await page.close();
  }
  return out;
}

async function main() {
  await mkdir(shots, { recursive: true });
  const server = await serve(site);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await puppeteer.launch({
    executablePath: browserPath,
    headless: true,
    args: ['--no-sandbox', '--enable-unsafe-swiftshader', '--use-angle=swiftshader', '--ignore-gpu-blocklist',
           '--no-first-run', '--disable-background-networking', '--disable-component-update',
           '--disable-default-apps', '--disable-sync', '--metrics-recording-only',
           '--disable-background-timer-throttling', '--disable-renderer-backgrounding']
  });
  const result = {};
  try {
    if (frameTimesOnly) {
      console.log(JSON.stringify(await frameTimes(browser, origin)));
      return;
    }
    const page = await browser.newPage();
    const viewport = { width: 540, height: 960, deviceScaleFactor: 1, isMobile: true, hasTouch: true };
    await page.setViewport(viewport);
    // The page's traffic stays on this machine's server.
    await page.setRequestInterception(true);
    page.on('request', (r) => (r.url().startsWith(origin) || r.url().startsWith('data:') ? r.continue() : r.abort()));
    const errors = [];
    page.on('pageerror', (e) => errors.push(String(e)));
    page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });

    await page.goto(`${origin}/?seed=3`, { waitUntil: 'load' });
    await waitForGame(page);
    const webgl = await page.evaluate(() => {
      const gl = document.createElement('canvas').getContext('webgl2');
      return gl ? gl.getParameter(gl.VERSION) + ' / ' + gl.getParameter(gl.RENDERER) : 'none';
    });
    result.webgl = webgl;
    await page.screenshot({ path: join(shots, 'web-start.png') });

    // The page: the canvas fills the portrait viewport and nothing scrolls.
    const layout = await page.evaluate(() => {
      const c = document.getElementById('canvas');
      const r = c.getBoundingClientRect();
      return { css: [r.width, r.height], pixels: [c.width, c.height],
               scroll: [document.documentElement.scrollWidth, document.documentElement.scrollHeight],
               touchAction: getComputedStyle(c).touchAction };
    });
    check(layout.css[0] === 540 && layout.css[1] === 960, `the canvas fills the 540x960 viewport (${layout.css})`);
    check(layout.pixels[0] === 540 && layout.pixels[1] === 960, `the canvas draws at the device's pixels (${layout.pixels})`);
    check(layout.scroll[0] <= 540 && layout.scroll[1] <= 960 && layout.touchAction === 'none',
          'the page neither scrolls nor takes touches for itself');

    // A phone's 3x screen is drawn at 2x: the frame rate matters more than the last pixels.
    await page.setViewport({ ...viewport, deviceScaleFactor: 3 });
    await sleep(500);
    const dense = await page.evaluate(() => [document.getElementById('canvas').width, document.getElementById('canvas').height]);
    check(dense[0] === 1080 && dense[1] === 1920, `a 3x screen draws at the capped 2x (${dense})`);
    await page.setViewport(viewport);
    await sleep(300);

    const started = await startRun(page, viewport);
    const runsBefore = started.runs.length;
    const taps = started.signals.InputTapAndHold;
    // Hold to ride, then let go: the character jumps off and the run ends on the road.
    await page.touchscreen.touchStart(viewport.width / 2, viewport.height / 2);
    await sleep(1500);
    await page.screenshot({ path: join(shots, 'web-run.png') });
    const held = await status(page);
    await page.touchscreen.touchEnd();
    check(held.signals.InputTapAndHold > taps, 'the held finger reaches the game as a tap and hold');
    const fullScreen = await page.evaluate(() => document.fullscreenElement !== null);
    check(fullScreen, 'the first tap takes the page full screen');
    // A new profile's first run is a tutorial run: the jump's hook hint holds
    // the character over the car below until the next touch. A short tap
    // hooks on and lets go again, and the character drops to the road.
    const hooks = started.signals.LastStep || 0;
    let ended = await waitFor(page, 'the run ends or the hook hint waits for a touch',
                              (s) => s.runs.length > runsBefore || (s.signals.LastStep || 0) > hooks, 90);
    if (ended && ended.runs.length <= runsBefore) {
      await tapAndHold(page, viewport.width / 2, viewport.height / 2, 80);
      ended = await waitFor(page, 'the run ends', (s) => s.runs.length > runsBefore, 90);
    }
    if (ended) {
      check(ended.signals.InputUnTap >= 1 && ended.signals.PlayerJumped >= 1, 'letting go makes the character jump');
      check(ended.signals.GameOver >= 1, 'the run ended in a game over');
      result.run = ended.runs[runsBefore];
      await sleep(300);
      await page.screenshot({ path: join(shots, 'web-results.png') });
    }

    // Frame times: the game plays on (the next run) while the loop measures.
    const t0 = await status(page);
    await sleep(measureSeconds * 1000);
    const t1 = await status(page);
    const frames = t1.loop.frames - t0.loop.frames;
    result.frames_measured = frames;
    result.frame_interval_ms = frames > 0 ? (t1.loop.interval_ms_mean * t1.loop.frames - t0.loop.interval_ms_mean * t0.loop.frames) / frames : null;
    result.frame_work_ms_mean = frames > 0 ? (t1.loop.work_ms_mean * t1.loop.frames - t0.loop.work_ms_mean * t0.loop.frames) / frames : null;
    result.frame_work_ms_median = t1.loop.work_ms_median;

    // A hidden page is a game sent away: the profile saves and reaches the browser's storage.
    const record = t1.profile.CurrentRecordValue;
    check(record > 0, `the run set a record (${record})`);
    const flushes = t1.store ? t1.store.flushes : 0;
    await page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await waitFor(page, 'the hidden page saves the profile into the browser', (s) => s.store && s.store.flushes > flushes, 20);

    await page.reload({ waitUntil: 'load' });
    const again = await waitForGame(page);
    if (again) {
      check(again.profile.CurrentRecordValue === record,
            `the record is kept over a reload (${again.profile.CurrentRecordValue}, was ${record})`);
      check(again.profile.InGameCurrency === t1.profile.InGameCurrency, 'the coins are kept over a reload');
    }
    // Three fingers down together open the debug panel; F1 closes it.
    const touches = await page.target().createCDPSession();
    const fingers = [1, 2, 3].map((id) => ({ x: 120 * id, y: 300, id }));
    await touches.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers });
    await touches.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    const opened = await waitFor(page, 'three fingers open the debug panel', (s) => s.debug_panel && s.debug_panel.open, 20);
    if (check(opened && opened.debug_panel.open, 'three fingers down together open the debug panel')) {
      await sleep(300);
      await page.screenshot({ path: join(shots, 'web-debug-panel.png') });
      await page.keyboard.press('F1');
      const closed = await waitFor(page, 'F1 closes the debug panel', (s) => !s.debug_panel.open, 20);
      check(closed && !closed.debug_panel.open, 'F1 closes the debug panel');
    }
    check(errors.length === 0, `no errors on the page${errors.length ? ': ' + errors.slice(0, 3).join(' | ') : ''}`);

    if (nativeProgram) await sameRunsAsNative(browser, origin);

    const sizes = {};
    for (const f of ['laneraider.wasm', 'laneraider.js', 'content.data', 'content.js', 'index.html'])
      sizes[f] = (await stat(join(site, f))).size;
    result.download_bytes = sizes;
  } finally {
    await browser.close();
    server.close();
  }
  console.log(JSON.stringify(result));
  if (failures.length) {
    console.error(`browser test: ${failures.length} check(s) failed`);
    process.exit(1);
  }
  console.error('browser test: all checks passed');
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
