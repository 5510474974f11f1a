// The browser game's cost to a player: the bytes of each file of build/webgame/site as served
// (raw, gzip, brotli); the time from navigation to the start screen in headless chromium at a
// phone's size (a fresh browser context each run: nothing cached), as the median and spread of
// RUNS loads (default 7); and the frame time of a level once it plays. Goals: under 1.5 MB
// brotli in all, the start screen within 2 s.
// "The start screen" is the moment the player sees it: the first animation frame after the one
// that drew the Start button, i.e. once that frame has been presented (tests/web's
// watchStartScreen). Where the time goes, per load (medians, ms since navigation): the files
// fetched, the game's main() and its first presented frame, the start-up's steps (from the
// game's log), with the game's frames drawn until then.
// Headless chromium draws WebGL in software (SwiftShader) and reads each frame back for its
// compositor; the game sees that renderer and draws one pixel per CSS pixel. The machine's load
// average is printed with the figures: software frames slow down with every busy core.
'use strict';
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { SITE, PHONE, launch, startServer, watchStartScreen } = require('../../tests/web/BrowserHarness.cjs');

// The log lines that mark the start-up's steps (the first time each is seen).
const MARKS = [['game main() runs', 'browser: '], ['start-up begins', 'startUpRunning'],
  ['level bundles begin', 'starting to get level bundles'], ['login answered (behind)', 'is loggedin']];
const LEVEL = '101';

function sizes() {
  const rows = [];
  for (const name of fs.readdirSync(SITE).sort()) {
    if (/\.(br|gz)$/.test(name)) continue;
    const size = (f) => (fs.existsSync(f) ? fs.statSync(f).size : NaN);
    const file = path.join(SITE, name);
    rows.push({ name, raw: size(file), gzip: size(file + '.gz'), brotli: size(file + '.br') });
  }
  return rows;
}

const sorted = (xs) => xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b);
const median = (xs) => { const v = sorted(xs); return v.length ? v[v.length >> 1] : NaN; };
const load = () => os.loadavg().map((l) => l.toFixed(1)).join(' ');

function phoneContext(browser) {
  return browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
    deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true, serviceWorkers: 'block' });
}

// One load from navigation to the start screen; returns its timeline.
async function startOnce(browser, origin) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    const marks = {};
    page.on('console', (m) => {
      const t = /^\[(\d+)\] (.*)$/.exec(m.text());
      if (!t) return;
      for (const [name, line] of MARKS)
        if (t[2].startsWith(line) && !(name in marks)) marks[name] = Number(t[1]);
    });
    // Each log line stamped with the milliseconds since navigation.
    await page.addInitScript(() => {
      for (const k of ['log', 'warn', 'info']) {
        const write = console[k].bind(console);
        console[k] = (...a) => write(`[${Math.round(performance.now())}] ` + a.join(' '));
      }
    });
    await page.addInitScript(watchStartScreen);
    await page.goto(origin + '/');
    await page.waitForFunction(() => window.__start && Number.isFinite(window.__start.shown), null, { timeout: 30000 });
    const seen = await page.evaluate(() => ({
      ...window.__start,
      files: Object.fromEntries(performance.getEntriesByType('resource')
        .filter((r) => /cubehoard\.(wasm|data)$/.test(r.name)).map((r) => [r.name.split('.').pop(), r.responseEnd])),
      scale: Module.probe('frame').scale,
    }));
    return { 'wasm fetched': seen.files.wasm, 'data fetched': seen.files.data, ...marks,
      'first frame presented': seen.firstFrame, shown: seen.shown, frames: seen.gameFrames, scale: seen.scale };
  } finally {
    await context.close();
  }
}

// A level playing on its own (the astronaut idle, the planet turning in its sky): the interval
// between animation frames, and the game's own work in each (WebHost's average of its frames).
async function levelFrames(browser, origin) {
  const context = await phoneContext(browser);
  try {
    const page = await context.newPage();
    await page.goto(`${origin}/?level=${LEVEL}`);
    await page.waitForFunction((id) => window.Module && Module.probe && Module.probe('scene').scene === id, LEVEL, { timeout: 30000 });
    await page.waitForFunction(() => Module.probe('level 3').playing, null, { timeout: 30000 });
    const intervals = await page.evaluate(() => new Promise((resolve) => {
      const at = [];
      const tick = (t) => { at.push(t); if (at.length <= 90) requestAnimationFrame(tick); else resolve(at.slice(1).map((x, i) => x - at[i])); };
      requestAnimationFrame(tick);
    }));
    const frame = await page.evaluate(() => Module.probe('frame'));
    return { interval: median(intervals), p90: sorted(intervals)[Math.floor(intervals.length * 0.9)], work: frame.ms,
      size: `${frame.width}x${frame.height}`, software: frame.software };
  } finally {
    await context.close();
  }
}

(async () => {
  const rows = sizes();
  const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gzip: t.gzip + r.gzip, brotli: t.brotli + r.brotli }), { raw: 0, gzip: 0, brotli: 0 });
  const kb = (n) => (n / 1024).toFixed(1).padStart(9);
  console.log('file                        raw KiB  gzip KiB brotli KiB');
  for (const r of rows.concat([{ name: 'total', ...total }]))
    console.log(`${r.name.padEnd(24)}${kb(r.raw)} ${kb(r.gzip)} ${kb(r.brotli)}`);
  console.log(`brotli total ${(total.brotli / 1e6).toFixed(3)} MB (goal < 1.5 MB): ${total.brotli < 1.5e6 ? 'met' : 'MISSED'}`);

  const runs = Number(process.env.RUNS || 7);
  const server = await startServer();
  const browser = await launch();
  const timelines = [];
  let level;
  const loadBefore = load();
  try {
    // One load first, not counted: chromium's own first start (its caches, the GPU process).
    await startOnce(browser, server.origin);
    for (let i = 0; i < runs; i++) timelines.push(await startOnce(browser, server.origin));
    level = await levelFrames(browser, server.origin);
  } finally {
    await browser.close();
    await server.stop();
  }
  console.log(`load average (1, 5, 15 min) ${loadBefore} before, ${load()} after; ${os.cpus().length} cores`);
  console.log('where the time goes (median ms since navigation):');
  const labels = ['wasm fetched', 'data fetched', ...MARKS.map((m) => m[0]), 'first frame presented', 'shown', 'frames'];
  for (const name of labels) {
    const label = { shown: 'start screen presented', frames: 'game frames drawn until then' }[name] || name;
    console.log(`  ${label.padEnd(32)}${median(timelines.map((t) => t[name])).toFixed(0).padStart(7)}`);
  }
  const times = sorted(timelines.map((t) => t.shown));
  const mid = median(times);
  console.log(`navigation to the start screen: median ${mid.toFixed(0)} ms over ${runs} loads at ${timelines[0].scale} drawn pixels ` +
    `per CSS pixel (min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)}; all: ${times.map((t) => t.toFixed(0)).join(' ')}; ` +
    `goal < 2000 ms): ${mid < 2000 ? 'met' : 'MISSED'}`);
  console.log(`level ${LEVEL} at ${level.size} drawn pixels${level.software ? ' (software WebGL)' : ''}: ` +
    `${level.interval.toFixed(1)} ms between frames (median of 90; 90th percentile ${level.p90.toFixed(1)}), ` +
    `${level.work.toFixed(1)} ms of the game's own work per frame`);
})().catch((e) => { console.error(e); process.exit(1); });
