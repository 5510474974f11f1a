// Phone AR in the browser through WebXR, against a scripted stand-in for the browser's XR
// interface (XrStandIn.js; headless chromium has no AR device): a player opens level 101 from the
// menu, presses the AR button (the press is the gesture the browser asks for), sees the camera
// take the phone's pose, aims at a surface the stand-in reports, taps to put the planet there,
// presses the button again and is back in the normal view with the session ended. A browser that
// answers "unsupported", or never answers, gets the game's not-supported message and plays on.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const fs = require('node:fs');
const path = require('node:path');
const { ROOT, PHONE, launch, startServer, GamePage } = require('./BrowserHarness.cjs');

const SHOTS = path.join(ROOT, 'build/webgame/shots');
const PLAY = '/?pixels=330000';
const STAND_IN = fs.readFileSync(path.join(__dirname, 'XrStandIn.js'), 'utf8');
const UNITS_PER_METRE = 10;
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

// A phone whose browser answers `answer` about immersive-ar, in level 101 opened from the menu.
async function inLevel(answer) {
  const context = await browser.newContext({
    viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
    hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  await context.addInitScript({ content: STAND_IN + `\nwindow.__xrStandIn.answer = ${JSON.stringify(answer)};` +
    '\nwindow.__xrStandIn.pitch = -40;' });
  const game = await GamePage.open(context, server.origin + PLAY);
  await game.tapElement('StartButton');
  await game.scene('Menu');
  await game.openLevelFromMap(1);
  await game.scene('101');
  await game.waitFor(async () => (await game.probe('level 3')).playing, 20000, 'level 101 never began');
  return { context, game };
}

const standIn = (game) => game.page.evaluate(() => {
  const m = window.__xrStandIn;
  return { session: !!m.session, requested: m.sessionsRequested, options: m.lastOptions, layer: m.layerOptions,
    activation: m.activationSeen, frames: m.framesRun };
});
const near = (a, b, what, within = 0.05) =>
  assert.ok(a.every((v, i) => Math.abs(v - b[i]) < within), `${what}: ${JSON.stringify(a)} against ${JSON.stringify(b)}`);

test('supported: the AR button starts a session, the planet goes on the surface aimed at, and the button ends it', async () => {
  const { context, game } = await inLevel('supported');
  try {
    const before = await game.probe('ar');
    assert.strictEqual(before.platform, true, 'the web build has no AR service');
    assert.strictEqual(before.on, false);
    const normalCamera = before.cameraName;

    await game.tapElement('ArButton');
    const placing = await game.waitFor(async () => {
      const ar = await game.probe('ar');
      return ar.on && ar.placing && ar.state === 7 ? ar : null;
    }, 10000, 'the game never entered AR');
    const asked = await standIn(game);
    assert.strictEqual(asked.requested, 1);
    assert.strictEqual(asked.activation, true, 'the session was asked for without the tap\'s activation');
    assert.deepStrictEqual(asked.options.requiredFeatures, ['hit-test']);
    assert.ok(asked.options.optionalFeatures.includes('dom-overlay'));
    assert.strictEqual(asked.layer.antialias, false, 'the renderer blits into the layer, which must not be multisampled');
    // The player looks through the phone: the camera stands where the stand-in's viewer is
    // (1.5 m up, looking 40 degrees down; WebXR's -z ahead is the game's +z), with its 60-degree
    // lens; with no surface yet the planet is hidden.
    assert.notStrictEqual(placing.cameraName, normalCamera);
    near(placing.camera, [0, 1.5 * UNITS_PER_METRE, 0], 'the AR camera');
    const down = (40 * Math.PI) / 180;
    near(placing.cameraForward, [0, -Math.sin(down), Math.cos(down)], 'where the AR camera looks', 0.01);
    assert.ok(Math.abs(placing.fieldOfView - 60) < 0.5, `the lens: ${placing.fieldOfView}`);
    assert.strictEqual(placing.surface, false);
    assert.strictEqual(placing.planetShown, false, 'the planet shows before it has a place');

    // The view's centre meets a table top 0.7 m high, 0.8 m below the phone: 0.95 m ahead.
    const ahead = 0.8 / Math.tan(down);
    await game.page.evaluate((z) => window.__xrStandIn.setHit([0, 0.7, -z]), ahead);
    await game.waitFor(async () => (await game.probe('ar')).surface, 5000, 'the surface never reached the game');
    await game.screenshot(path.join(SHOTS, 'ar-aiming-portrait.png'));
    await game.tap({ x: PHONE.width / 2, y: PHONE.height / 2 });
    const placed = await game.waitFor(async () => {
      const ar = await game.probe('ar');
      return !ar.placing ? ar : null;
    }, 5000, 'the tap did not place the planet');
    assert.strictEqual(placed.planetShown, true);
    // On the surface (x and z of the hit, game z ahead), raised so it stands on it.
    near([placed.planet[0], placed.planet[2]], [0, ahead * UNITS_PER_METRE], 'the planet on the table');
    assert.ok(placed.planet[1] > 0.7 * UNITS_PER_METRE, `the planet sinks into the table: ${placed.planet[1]}`);
    await game.frames(4);
    await game.screenshot(path.join(SHOTS, 'ar-placed-portrait.png'));
    assert.ok((await standIn(game)).frames > 0, 'the session\'s frames never ran');

    // The button again: the session ends and the normal view is back.
    await game.tapElement('ArButton');
    const off = await game.waitFor(async () => {
      const ar = await game.probe('ar');
      return !ar.on && !ar.session ? ar : null;
    }, 5000, 'the game never left AR');
    assert.strictEqual((await standIn(game)).session, false, 'the browser\'s session is still running');
    assert.strictEqual(off.cameraName, normalCamera);
    assert.strictEqual(off.planetShown, true);
    near(off.planet, [0, 0, 0], 'the planet back in its place', 1e-3);
    assert.ok((await game.probe('level 3')).playing, 'the level stopped');
    assert.deepStrictEqual(game.errors, [], 'the page threw');
  } finally {
    await context.close();
  }
});

test('a session the browser ends by itself takes the level out of AR', async () => {
  const { context, game } = await inLevel('supported');
  try {
    await game.tapElement('ArButton');
    await game.waitFor(async () => (await game.probe('ar')).state === 7, 10000, 'the game never entered AR');
    await game.page.evaluate(() => window.__xrStandIn.session.end());
    const off = await game.waitFor(async () => {
      const ar = await game.probe('ar');
      return !ar.on ? ar : null;
    }, 5000, 'the game stayed in AR after the session ended');
    assert.strictEqual(off.session, false);
    assert.strictEqual(off.planetShown, true);
    // And AR can start again: the answer is remembered, a new tap asks for a new session.
    await game.tapElement('ArButton');
    await game.waitFor(async () => (await game.probe('ar')).state === 7, 10000, 'AR did not start a second time');
    assert.strictEqual((await standIn(game)).requested, 2);
    assert.deepStrictEqual(game.errors, [], 'the page threw');
  } finally {
    await context.close();
  }
});

// What the player reads when AR cannot start, and that the level plays on.
async function expectNotSupported(game, ms) {
  await game.tapElement('ArButton');
  const texts = await game.waitFor(async () => {
    const t = await game.probe('texts');
    return t.includes('AR is not supported on your device') ? t : null;
  }, ms, 'no not-supported message');
  assert.ok(texts.includes('unsupported'), 'the message has no title');
  const ar = await game.probe('ar');
  assert.strictEqual(ar.on, false);
  assert.strictEqual((await standIn(game)).requested, 0, 'a session was asked for anyway');
  return texts;
}

test('unsupported and never answering: the player is told AR is not supported, and no session is asked for', async () => {
  // The 5 s wait is counted in the game's own time, and a frame counts at most 0.1 s: on a
  // loaded machine drawing in software (700 ms a frame) it lasts far longer than 5 s of ours.
  for (const [answer, ms] of [['unsupported', 20000], ['never', 90000]]) {
    const { context, game } = await inLevel(answer);
    try {
      const started = Date.now();
      await expectNotSupported(game, ms);
      const waited = Date.now() - started;
      if (answer === 'never') assert.ok(waited >= 4500, `gave up after ${waited} ms, before its 5 s`);
      await game.screenshot(path.join(SHOTS, `ar-${answer}-portrait.png`));
      assert.deepStrictEqual(game.errors, [], 'the page threw');
    } finally {
      await context.close();
    }
  }
});
