// What a phone's browser offers the game beyond the touch screen, checked where the player meets
// it: the page installs as an app (the manifest and the browser's install criteria, from the
// DevTools protocol), the phone's gyroscope sways the menu's sky (rates through the protocol's
// sensor override, as a turning phone delivers them), and a notch's safe-area insets keep the
// level's top bar below the notch.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { PHONE, launch, launchProfile, startServer, GamePage } = require('./BrowserHarness.cjs');

const PLAY = '/?pixels=330000';
const PHONE_CONTEXT = {
  viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
  hasTouch: true, isMobile: true,
};
let server;
let browser;

test.before(async () => {
  server = await startServer();
  browser = await launch();
});
test.after(async () => {
  if (browser) await browser.close();
  if (server) await server.stop();
});

test('the page is an installable app: its manifest parses cleanly and the browser finds nothing in the way', async () => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehoard-profile-'));
  const context = await launchProfile(dir, { ...PHONE_CONTEXT, serviceWorkers: 'allow' });
  try {
    const game = await GamePage.open(context, server.origin + PLAY);
    await game.element('StartButton');
    // The offline copy is part of what makes the app: wait until the worker runs the page.
    await game.waitFor(() => game.page.evaluate(() => !!navigator.serviceWorker.controller), 15000, 'the service worker never took the page');

    const { url, errors, data } = await game.cdp.send('Page.getAppManifest');
    assert.strictEqual(url, server.origin + '/cubehoard.webmanifest');
    assert.deepStrictEqual(errors, [], 'the manifest has errors');
    const manifest = JSON.parse(data);
    assert.strictEqual(manifest.name, 'Cubehoard');
    assert.strictEqual(manifest.display, 'fullscreen');
    assert.strictEqual(manifest.orientation, 'portrait');
    // The icons the manifest names are served, as PNGs of the sizes it says.
    for (const icon of manifest.icons) {
      const reply = await context.request.get(new URL(icon.src, url).href);
      assert.strictEqual(reply.status(), 200, icon.src);
      const png = await reply.body();
      assert.strictEqual(png.readUInt32BE(0), 0x89504e47, `${icon.src} is no PNG`);
      const [w, h] = icon.sizes.split('x').map(Number);
      assert.deepStrictEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [w, h], `${icon.src} is not ${icon.sizes}`);
    }

    const { installabilityErrors } = await game.cdp.send('Page.getInstallabilityErrors');
    assert.deepStrictEqual(installabilityErrors, [], 'the browser would not offer to install the game');
    assert.deepStrictEqual(game.errors, [], 'the page threw');
  } finally {
    await context.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});

// Where the menu's sky stands on the screen (its centre, CSS pixels).
async function sky(game) {
  const e = await game.probe('element Sky');
  assert.ok(e.found, 'the menu has no sky');
  return { x: e.x, y: e.y };
}

test('the gyroscope: a phone turning side to side sways the menu\'s sky, which settles back when the phone is still', async () => {
  const context = await browser.newContext({ ...PHONE_CONTEXT, serviceWorkers: 'block' });
  try {
    const game = await GamePage.open(context, null);
    // A phone's motion sensors, driven through the protocol (headless chromium has none).
    const sensors = ['gyroscope', 'accelerometer', 'linear-acceleration'];
    // Chromium sends motion events only once all three sensors have a reading.
    for (const type of sensors) {
      await game.cdp.send('Emulation.setSensorOverrideEnabled', { enabled: true, type });
      await game.cdp.send('Emulation.setSensorOverrideReadings', { type, reading: { xyz: { x: 0, y: 0, z: 0 } } });
    }
    const turn = async (x, y, z) => {
      await game.cdp.send('Emulation.setSensorOverrideReadings', { type: 'gyroscope', reading: { xyz: { x, y, z } } });
    };
    await game.goto(server.origin + PLAY);
    await game.tapElement('StartButton');
    await game.scene('Menu');
    await game.element('PlanetCard1');
    const settled = (want) => game.waitFor(async () => {
      const a = await sky(game);
      await game.frames(10);
      const b = await sky(game);
      return Math.abs(a.x - b.x) < 0.05 && Math.abs(a.y - b.y) < 0.05 && (!want || want(b)) ? b : null;
    }, 10000, 'the sky never came to rest');
    const rest = await settled();

    // Radians per second about the phone's x, y and z axes arrive as the game's rates, each on
    // its own axis (the browser reports degrees per second, named alpha, beta, gamma).
    const cases = [[0.5, 0, 0], [0, 0.5, 0], [0, 0, 0.5], [0.2, -0.4, 0.3]];
    for (const rate of cases) {
      await turn(...rate);
      const got = await game.waitFor(async () => {
        const g = (await game.probe('input')).gyro;
        return g.every((v, i) => Math.abs(v - rate[i]) < 5e-3) ? g : null;  // the browser rounds to 0.1 degree
      }, 5000, `the rate ${rate} never reached the game`);
      assert.ok(got);
    }

    // Turned about its long axis, the sky drifts sideways (never further than its margin
    // beyond the screen's edge), and comes back when the phone stops.
    await turn(0, 0.5, 0);
    const swayed = await settled((s) => s.x > rest.x + 1);
    const shift = swayed.x - rest.x;
    console.log(`# 0.5 rad/s about the long axis moved the sky ${shift.toFixed(1)} CSS pixels`);
    assert.ok(shift > 1 && shift < 60, `the sky moved ${shift.toFixed(1)} CSS pixels`);
    assert.ok(Math.abs(swayed.y - rest.y) < 0.5, 'a side-to-side turn moved the sky up or down');
    await turn(0, -0.5, 0);
    const other = await settled((s) => s.x < rest.x - 1);
    assert.ok(Math.abs((rest.x - other.x) - shift) < 1, 'the sky does not sway the same both ways');
    await turn(0, 0, 0);
    const back = await settled((s) => Math.abs(s.x - rest.x) < 0.5);
    assert.ok(back);
    assert.deepStrictEqual(game.errors, [], 'the page threw');
  } finally {
    await context.close();
  }
});

test('the safe area: a notch and a home bar push the level\'s top bar below the notch', async () => {
  // The same level with no insets and with a phone's notch (47 CSS px) and home bar (34).
  const topBar = async (insets) => {
    const context = await browser.newContext({ ...PHONE_CONTEXT, serviceWorkers: 'block' });
    try {
      const game = await GamePage.open(context, null);
      await game.cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      await game.goto(server.origin + PLAY + '&level=101');
      await game.scene('101');
      await game.waitFor(async () => (await game.probe('level 3')).playing, 20000, 'level 101 never began');
      const home = await game.element('HomeButton');
      const pause = await game.element('PauseButton');
      const seen = (await game.probe('input')).safeArea;
      assert.deepStrictEqual(game.errors, [], 'the page threw');
      return { home, pause, seen };
    } finally {
      await context.close();
    }
  };
  const plain = await topBar({ top: 0, right: 0, bottom: 0, left: 0 });
  const notched = await topBar({ top: 47, right: 0, bottom: 34, left: 0 });
  const near = (a, b, what) => assert.ok(Math.abs(a - b) < 1.5, `${what}: ${a} against ${b}`);
  for (const side of ['top', 'right', 'bottom', 'left']) near(plain.seen[side], 0, `no inset, ${side}`);
  near(notched.seen.top, 47, 'the notch');
  near(notched.seen.bottom, 34, 'the home bar');
  near(notched.seen.left + notched.seen.right, 0, 'the sides');
  // The bar keeps its size and moves down by the notch: its buttons clear it.
  for (const button of ['home', 'pause']) {
    assert.ok(notched[button].top >= 47, `the ${button} button is under the notch (top ${notched[button].top})`);
    near(notched[button].top - plain[button].top, 47, `the ${button} button's move`);
  }
});
