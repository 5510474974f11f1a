// The game in headless Chromium at a phone's size, played with touches: the start screen, level
// 101 won from planet 1's map (portrait), the progress kept across a reload, the page never
// scrolling or zooming under a finger, the game started and played again with the network cut
// (the service worker's copy), and level 104 played through its stored solution in landscape
// with a backend that never answers. Screenshots go to build/webgame/shots/.
'use strict';
const test = require('node:test');
const assert = require('node:assert');
const path = require('node:path');
const { ROOT, PHONE, launch, startServer, watchStartScreen, GamePage } = require('./BrowserHarness.cjs');

const SHOTS = path.join(ROOT, 'build/webgame/shots');
// Headless Chromium draws WebGL in software (SwiftShader) and reads every frame back for its
// compositor: the game sees the software renderer and draws one pixel per CSS pixel, as it would
// for a player whose browser has no usable GPU.
const PLAY = '/';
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

// The page's own scroll and zoom: all zero and one when nothing moved.
async function pageMotion(game) {
  return game.page.evaluate(() => ({
    scrollX: window.scrollX, scrollY: window.scrollY,
    top: document.scrollingElement ? document.scrollingElement.scrollTop : 0,
    scale: window.visualViewport ? window.visualViewport.scale : 1,
    offsetY: window.visualViewport ? window.visualViewport.offsetTop : 0,
  }));
}
const STILL = { scrollX: 0, scrollY: 0, top: 0, scale: 1, offsetY: 0 };

test('portrait: the start screen, level 101 won with touches, kept across a reload, and played offline', async () => {
  const context = await browser.newContext({
    viewport: { width: PHONE.width, height: PHONE.height }, deviceScaleFactor: PHONE.deviceScaleFactor,
    hasTouch: true, isMobile: true, serviceWorkers: 'allow',
  });
  await context.addInitScript(watchStartScreen);
  try {
    const game = await GamePage.open(context, server.origin + '/');
    await game.scene('Start');
    await game.element('StartButton');
    await game.screenshot(path.join(SHOTS, 'start-portrait.png'));
    // 3 device pixels per CSS pixel, but drawn in software: one per CSS pixel, from the first
    // frame on (the loading display never paid for a sharper canvas either).
    const drawn = await game.probe('frame');
    assert.deepStrictEqual([drawn.software, drawn.width, drawn.height, drawn.scale], [true, 390, 844, 1]);
    const start = await game.page.evaluate(() => window.__start);
    assert.ok(start.widest <= 390, `a frame before the start screen drew ${start.widest} pixels wide`);
    // The loading's dozen steps wait a frame each; they run between the pictures, so the start
    // screen takes a few drawn frames, not one per step.
    assert.ok(start.gameFrames <= 6, `the start screen took ${start.gameFrames} drawn frames`);

    await game.goto(server.origin + PLAY);
    await game.element('StartButton');

    await game.tapElement('StartButton');
    // The first touch starts the sound: the mixer now plays into the page's Web Audio.
    await game.waitFor(async () => (await game.probe('frame')).audioRate > 0, 5000, 'no sound after the first touch');
    await game.scene('Menu');
    await game.tapElement('PlanetCard1');
    await game.element('LevelButton1');
    assert.strictEqual((await game.probe('element LevelButton2')).interactable, false, 'a new player has only level 101 open');
    await game.tapElement('LevelButton1');
    await game.tapElement('PlayButton');
    await game.scene('101');
    await game.waitFor(async () => (await game.probe('level 3')).playing, 20000, 'level 101 never began');
    await game.screenshot(path.join(SHOTS, 'level-101-portrait.png'));

    // A drag on empty space turns the planet; a pinch must not zoom the page either.
    const moved = [];
    const watch = async () => moved.push(await pageMotion(game));
    await game.drag({ x: 30, y: 700 }, { x: 30, y: 400 }, 8, watch);
    await game.touch('touchStart', [{ x: 150, y: 300, id: 1 }, { x: 240, y: 500, id: 2 }]);
    for (let i = 1; i <= 6; i++) {
      await game.touch('touchMove', [{ x: 150 - 15 * i, y: 300 - 25 * i, id: 1 }, { x: 240 + 15 * i, y: 500 + 25 * i, id: 2 }]);
      await game.frames(1);
      await watch();
    }
    await game.touch('touchEnd', []);
    await watch();
    for (const m of moved) assert.deepStrictEqual(m, STILL, 'the page moved under the finger');

    await game.playSolution(101);
    await game.screenshot(path.join(SHOTS, 'level-101-won-portrait.png'));
    const frame = await game.probe('frame');
    console.log(`# level 101 at ${frame.width}x${frame.height} drawn pixels (scale ${frame.scale.toFixed(2)}): ${frame.ms.toFixed(2)} ms a frame`);
    // The win was saved, and the save copied to IndexedDB; hiding the page copies again.
    await game.waitFor(async () => (await game.probe('frame')).flushes > 1, 5000, 'the save never reached IndexedDB');
    const before = (await game.probe('frame')).flushes;
    await game.page.evaluate(() => {
      Object.defineProperty(document, 'hidden', { configurable: true, get: () => true });
      Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => 'hidden' });
      document.dispatchEvent(new Event('visibilitychange'));
    });
    await game.waitFor(async () => (await game.probe('frame')).flushes > before, 5000, 'hiding the page did not copy the data folder');

    await game.goto(server.origin + PLAY);
    await game.tapElement('StartButton');
    await game.scene('Menu');
    await game.tapElement('PlanetCard1');
    await game.waitFor(async () => (await game.probe('element LevelButton2')).interactable, 10000,
      'after the reload level 102 is not open: the progress was lost');

    // The worker has the game; with the network cut the page loads from it and plays.
    await game.page.evaluate(() => navigator.serviceWorker.ready);
    await game.waitFor(() => game.page.evaluate(() => !!navigator.serviceWorker.controller), 10000, 'the service worker never took the page');
    await context.setOffline(true);
    await game.goto(server.origin + PLAY);
    assert.strictEqual(await game.page.evaluate(() => fetch("/Client/LoginWithCustomID", { method: "POST" }).then(() => "reached", () => "offline")), "offline");
    await game.tapElement('StartButton');
    await game.scene('Menu');
    await game.openLevelFromMap(1);
    await game.scene('101');
    await game.playSolution(101);
    await context.setOffline(false);
    assert.deepStrictEqual(game.errors, [], 'the page threw');
  } finally {
    await context.close();
  }
});

test('landscape: level 104 through its stored solution while the backend never answers', async () => {
  const context = await browser.newContext({
    viewport: { width: PHONE.height, height: PHONE.width }, deviceScaleFactor: PHONE.deviceScaleFactor,
    hasTouch: true, isMobile: true, serviceWorkers: 'block',
  });
  try {
    const held = [];
    // The API is reached and then silent: requests stay open until the test ends.
    await context.route((url) => url.pathname.startsWith('/Client/'), (route) => { held.push(route); });
    const game = await GamePage.open(context, server.origin + PLAY);
    await game.element('StartButton', 30000);
    await game.screenshot(path.join(SHOTS, 'start-landscape.png'));
    await game.tapElement('StartButton');
    await game.scene('Menu', 30000);
    assert.ok(held.length > 0, 'the game never called the backend');

    await game.goto(server.origin + '/?level=104');
    await game.scene('104');
    await game.waitFor(async () => (await game.probe('level 3')).playing, 20000, 'level 104 never began');
    await game.screenshot(path.join(SHOTS, 'level-104-landscape.png'));
    await game.playSolution(104);
    await game.screenshot(path.join(SHOTS, 'level-104-won-landscape.png'));
    const frame = await game.probe('frame');
    console.log(`# level 104 at ${frame.width}x${frame.height} drawn pixels (scale ${frame.scale.toFixed(2)}): ${frame.ms.toFixed(2)} ms a frame`);
    assert.deepStrictEqual(game.errors, [], 'the page threw');
    for (const route of held) await route.abort().catch(() => {});
  } finally {
    await context.close();
  }
});
