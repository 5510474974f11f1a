// The browser game's cost to a player: the bytes of each file of build/webgame/site as served
// (raw, gzip, brotli), and the time from navigation to the start screen's Start button in headless
// chromium at a phone's size (a fresh browser context each run: nothing cached), as the median of
// RUNS loads (default 5). Goals: under 1.5 MB brotli in all, the start screen within 2 s.
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { SITE, PHONE, launch, startServer } = require('../../tests/web/BrowserHarness.cjs');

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
  try {
    for (let i = 0; i < runs; i++) {
      const context = await browser.newContext({ viewport: { width: PHONE.width, height: PHONE.height },
        deviceScaleFactor: PHONE.deviceScaleFactor, hasTouch: true, isMobile: true, serviceWorkers: 'block' });
      const page = await context.newPage();
      await page.goto(server.origin + '/');
      await page.waitForFunction(() => window.Module && Module.probe && Module.probe('element StartButton').onScreen,
        null, { polling: 'raf', timeout: 30000 });
      // Milliseconds since the navigation began, read in the page itself.
      times.push(await page.evaluate(() => performance.now()));
      await context.close();
    }
  } finally {
    await browser.close();
    await server.stop();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`navigation to the start screen: median ${median.toFixed(0)} ms over ${runs} loads ` +
    `(min ${times[0].toFixed(0)}, max ${times[times.length - 1].toFixed(0)}; goal < 2000 ms): ${median < 2000 ? 'met' : 'MISSED'}`);
})().catch((e) => { console.error(e); process.exit(1); });
