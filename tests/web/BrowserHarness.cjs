// BrowserHarness: what the browser tests share. Starts cubehoard-server serving the web build and
// its API on one loopback origin, launches Debian's chromium through playwright-core, and plays
// the game with touches sent through the DevTools protocol, the way a phone's screen sends them.
// Where to touch comes from the page's own probe (Module.probe): the screen point of an interface
// element or a tile, in CSS pixels.
'use strict';
const { spawn, execFileSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { chromium } = require('playwright-core');

const ROOT = path.resolve(__dirname, '../..');
const SITE = process.env.CUBEHOARD_SITE || path.join(ROOT, 'build/webgame/site');
const SERVER = process.env.CUBEHOARD_SERVER || path.join(ROOT, 'build/cubehoard-server');

// A phone: 390x844 CSS pixels at 3 device pixels per CSS pixel, touch only.
const PHONE = { width: 390, height: 844, deviceScaleFactor: 3 };

function findChromium() {
  if (process.env.CUBEHOARD_CHROMIUM) return process.env.CUBEHOARD_CHROMIUM;
  for (const name of ['chromium', 'chromium-browser', 'google-chrome']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch (e) { /* next */ }
  }
  throw new Error('no chromium on PATH (./run installs Debian\'s chromium)');
}

// The flags that keep chromium off the network it cannot reach here; no sandbox only as root,
// where chromium refuses to start with it.
function chromiumArgs() {
  const args = ['--headless', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
    '--disable-sync', '--no-first-run', '--disable-quic', '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  return args;
}

async function launch() {
  return chromium.launch({ executablePath: findChromium(), args: chromiumArgs(), chromiumSandbox: false });
}

// A browser with a profile on disk, as a player's is: only such a profile can install a web app
// (a fresh context is incognito). `options` are playwright's context options.
async function launchProfile(dir, options = {}) {
  return chromium.launchPersistentContext(dir, {
    executablePath: findChromium(), args: chromiumArgs(), chromiumSandbox: false, ...options,
  });
}

// cubehoard-server on a free loopback port with a database of its own; resolves to its origin.
async function startServer() {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'cubehoard-web-'));
  const args = ['--static', SITE, '--port', '0', '--db', path.join(dir, 'server.db'), '--title-id', 'C0BE1',
    '--config', path.join(ROOT, 'server/dev-settings.json')];
  const child = spawn(SERVER, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  let log = '';
  const origin = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error('the server did not start:\n' + log)), 15000);
    const read = (chunk) => {
      log += chunk;
      const m = /listening on ([^\s:]+):(\d+)/.exec(log);
      if (m) { clearTimeout(timer); resolve(`http://${m[1]}:${m[2]}`); }
    };
    child.stdout.on('data', read);
    child.stderr.on('data', read);
    child.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the server ended (${code}):\n${log}`)); });
  });
  return {
    origin,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)));
      fs.rmSync(dir, { recursive: true, force: true });
    },
  };
}

// A page script (for context.addInitScript) that watches the navigation's way to the start
// screen from the page's first animation frame on. Registered before the game's, its callback
// runs first in each animation frame, so the frame that the game drew last has been presented
// when it runs: the first callback that finds the Start button on the screen stamps the moment
// the player saw the start screen. window.__start then holds `shown` (ms since navigation),
// `gameFrames` (the game's animation frames until then), `firstFrame` (when the game's first
// frame was presented) and `widest` (the widest canvas, in drawn pixels, of any frame before).
function watchStartScreen() {
  const start = window.__start = { shown: NaN, gameFrames: NaN, firstFrame: NaN, widest: 0 };
  const tick = () => {
    const canvas = document.getElementById('canvas');
    const game = window.Module && typeof Module.probe === 'function';
    if (game && Number.isNaN(start.firstFrame) && Module.probe('frame').frames > 0) start.firstFrame = performance.now();
    if (game && Module.probe('element StartButton').onScreen) {
      start.shown = performance.now();
      start.gameFrames = Module.probe('frame').frames;
      return;
    }
    if (canvas) start.widest = Math.max(start.widest, canvas.width);
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
}

// One page of the game with a touch screen and a DevTools session for its touches.
class GamePage {
  static async open(context, url) {
    const page = await context.newPage();
    const game = new GamePage(page, await context.newCDPSession(page));
    page.on('pageerror', (e) => game.errors.push(e.message));
    page.on('console', (m) => { if (m.type() === 'error') game.consoleErrors.push(m.text()); });
    if (url) await game.goto(url);
    return game;
  }

  constructor(page, cdp) {
    this.page = page;
    this.cdp = cdp;
    this.errors = [];
    this.consoleErrors = [];
  }

  async goto(url) {
    await this.page.goto(url);
    await this.waitFor(() => this.page.evaluate(() => !!(window.Module && Module.probe)), 20000, 'the game never ran');
  }

  async probe(query) {
    return this.page.evaluate((q) => Module.probe(q), query);
  }

  // Polls `check` (async, truthy when done) every 50 ms; throws `what` after `ms`.
  async waitFor(check, ms, what) {
    const end = Date.now() + ms;
    let last;
    for (;;) {
      try { last = await check(); } catch (e) { last = undefined; }
      if (last) return last;
      if (Date.now() > end) throw new Error(`${what} (after ${ms} ms)`);
      await new Promise((r) => setTimeout(r, 50));
    }
  }

  async element(name, ms = 15000) {
    return this.waitFor(async () => {
      const e = await this.probe('element ' + name);
      return e.found && e.onScreen && e.interactable ? e : null;
    }, ms, `"${name}" never showed on the screen`);
  }

  async scene(name, ms = 20000) {
    return this.waitFor(async () => (await this.probe('scene')).scene === name, ms, `the scene "${name}" never opened`);
  }

  async touch(type, points) {
    await this.cdp.send('Input.dispatchTouchEvent', {
      type, touchPoints: points.map((p, i) => ({ x: p.x, y: p.y, id: p.id ?? i, radiusX: 4, radiusY: 4, force: 1 })),
    });
  }

  async frames(n = 2) {
    await this.page.evaluate((k) => new Promise((r) => {
      const step = () => (k-- <= 0 ? r() : requestAnimationFrame(step));
      requestAnimationFrame(step);
    }), n);
  }

  async tap(at) {
    await this.touch('touchStart', [at]);
    await this.frames(2);
    await this.touch('touchEnd', []);
    await this.frames(2);
  }

  async tapElement(name) {
    await this.tap(await this.element(name));
  }

  // A finger pressed at `from`, slid to `to` over `steps` frames, lifted; `during` runs at
  // each step (a test watching the page while the finger moves).
  async drag(from, to, steps = 10, during) {
    await this.touch('touchStart', [from]);
    await this.frames(1);
    for (let i = 1; i <= steps; i++) {
      const t = i / steps;
      await this.touch('touchMove', [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }]);
      await this.frames(1);
      if (during) await during();
    }
    await this.touch('touchEnd', []);
    await this.frames(2);
  }

  async screenshot(file) {
    fs.mkdirSync(path.dirname(file), { recursive: true });
    await this.page.screenshot({ path: file });
  }

  // From the start screen to level `id` of planet 1 through the menu and the planet's map.
  async openLevelFromMap(index) {
    await this.tapElement('PlanetCard1');
    await this.tapElement('LevelButton' + index);
    await this.tapElement('PlayButton');
  }

  // The level's stored solution played with a finger: swipes between tiles for twists, taps for
  // walks (again when a star on the way stopped the astronaut short), to the win panel.
  async playSolution(levelId) {
    const level = JSON.parse(fs.readFileSync(path.join(ROOT, `content/levels/${levelId}.json`), 'utf8'));
    const size = level.size;
    const state = () => this.probe('level ' + size);
    await this.waitFor(async () => (await state()).playing, 20000, `level ${levelId} never began`);
    const resting = async () => { const s = await state(); return !s.rotating && !s.walking; };
    const tile = async (place) => {
      const t = await this.probe(`tile ${size} ${place}`);
      if (!t.found) throw new Error(`no tile ${place} on the screen`);
      return t;
    };
    for (const action of level.solution.actions) {
      await this.waitFor(resting, 30000, 'the planet never came to rest');
      const [verb, arg] = action.split(' ');
      if (verb === 'twist') {
        const [from, to] = arg.split('->');
        const before = (await state()).twists;
        await this.drag(await tile(from), await tile(to), 8);
        await this.waitFor(async () => { const s = await state(); return s.twists > before && !s.rotating; }, 10000,
          `the swipe ${action} did not twist the planet`);
      } else if (verb === 'walk') {
        for (let attempt = 0; attempt < 4; attempt++) {
          await this.tap(await tile(arg));
          await this.waitFor(async () => { const s = await state(); return s.walking || s.won || s.boarding; }, 3000, `the tap on ${arg} did not send the astronaut`);
          const s = await this.waitFor(async () => { const s = await state(); return !s.walking || s.boarding ? s : null; }, 30000, 'the astronaut never stopped');
          if (s.boarding || s.won || s.astronaut === arg) break;
        }
      } else {
        throw new Error(`the browser test does not play "${action}"`);
      }
    }
    await this.waitFor(async () => (await state()).won, 15000, `the solution did not win level ${levelId}`);
    await this.waitFor(async () => (await state()).winShown, 10000, 'no win panel');
  }
}

module.exports = { ROOT, SITE, PHONE, launch, launchProfile, startServer, watchStartScreen, GamePage };
