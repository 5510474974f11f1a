// The browser game's cost to a player: the bytes of each file of build/webgame/site as served
// (raw, gzip, brotli), and the time from navigation to the start screen's Start button in headless
// chromium at a phone's size (a fresh browser context each run: nothing cached), as the median of
// RUNS loads (default 5). Goals: under 1.5 MB brotli in all, the start screen within 2 s.
// Where the time goes, per load (medians): the game's main() starting, the start-up scene's first
// step, the login answered, the cloud progress merged, the content bundles begun and the start
// screen shown, with the frames drawn until then and the frame interval once the start screen
// stands (headless chromium draws WebGL in software: each frame of a phone-sized canvas costs
// far more here than on a phone's GPU).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { SITE, PHONE, launch, startServer } = require('../../tests/web/BrowserHarness.cjs');

// The log lines that mark the start-up's steps (the first time each is seen; the merge of the
// cloud progress saves the record three times, and its last save marks its end).
const MARKS = [['game main() runs', 'browser: '], ['start-up begins', 'startUpRunning'], ['login answered', 'is loggedin'],
  ['cloud merge saved (last)', 'saved game', 'last'], ['level bundles begin', 'starting to get level bundles']];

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

(async () => {
  const rows = sizes();
  const total = rows.reduce((t, r) => ({ raw: t.raw + r.raw, gzip: t.gzip + r.gzip, brotli: t.brotli + r.brotli }), { raw: 0, gzip: 0, brotli: 0 });
  const kb = (n) => (n / 1024).toFixed(1).padStart(9);
  console.log('file                        raw KiB  gzip KiB brotli KiB');
  for (const r of rows.concat([{ name: 'total', ...total }]))
    console.log(`${r.name.padEnd(24)}${kb(r.raw)} ${kb(r.gzip)} ${kb(r.brotli)}`);
  console.log(`brotli total ${(total.brotli / 1e6).toFixed(3)} MB (goal < 1.5 MB): ${total.brotli < 1.5e6 ? 'met' : 'MISSED'}`);

  const runs = Number(process.env.RUNS || 5);
  const server = await startServer();
  const browser = await launch();
  const times = [];
  const timelines = [];
  try {
    for (let i = 0; i < runs; i++) {
      const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
        deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true, serviceWorkers: 'block' });
      const page = await context.newPage();
      const marks = {};
      page.on('console', (m) => {
        const t = /^\[(\d+)\] (.*)$/.exec(m.text());
        if (!t) return;
        for (const [name, line, which] of MARKS)
          if (t[2].startsWith(line) && (which === 'last' || !(name in marks))) marks[name] = Number(t[1]);
      });
      // Each log line stamped with the milliseconds since navigation; each animation frame counted.
      await page.addInitScript(() => {
        for (const k of ['log', 'warn', 'info']) {
          const write = console[k].bind(console);
          console[k] = (...a) => write(`[${Math.round(performance.now())}] ` + a.join(' '));
        }
        window.__frames = [];
        const tick = () => { window.__frames.push(performance.now()); requestAnimationFrame(tick); };
        requestAnimationFrame(tick);
      });
      await page.goto(server.origin + '/');
      await page.waitForFunction(() => window.Module && Module.probe && Module.probe('element StartButton').onScreen,
        null, { polling: 'raf', timeout: 30000 });
      // Milliseconds since the navigation began, read in the page itself.
      const shown = await page.evaluate(() => performance.now());
      times.push(shown);
      const before = await page.evaluate(() => window.__frames.length);
      await page.evaluate(() => new Promise((r) => setTimeout(r, 1500)));
      const after = await page.evaluate(() => window.__frames);
      const idle = after.slice(before).map((t, i, a) => (i ? t - a[i - 1] : NaN)).filter((d) => d > 0).sort((a, b) => a - b);
      timelines.push({ ...marks, shown, frames: before, idleFrame: idle.length ? idle[idle.length >> 1] : NaN });
      await context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  const mid = (xs) => { const v = xs.filter((x) => Number.isFinite(x)).sort((a, b) => a - b); return v.length ? v[v.length >> 1] : NaN; };
  console.log('where the time goes (median ms since navigation):');
  for (const [name] of MARKS.concat([['shown'], ['frames'], ['idleFrame']])) {
    const label = { frames: 'frames drawn until then', idleFrame: 'one frame once it stands (ms)', shown: 'start screen shown' }[name] || name;
    console.log(`  ${label.padEnd(32)}${mid(timelines.map((t) => t[name])).toFixed(0).padStart(7)}`);
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`navigation to the start screen: median ${median.toFixed(0)} ms over ${runs} loads ` +
    `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)}; goal < 2000 ms): ${median < 2000 ? 'met' : 'MISSED'}`);
})().catch((e) => { console.error(e); process.exit(1); });
