// Browser tests for the web build, in headless Chromium on a phone viewport.
//
//   node web/tests/run.mjs --smoke build-web/smoke [--game build-web/site]
//                          [--out build-web/test-output] [--only SUBSTRING]
//
// Each case gets a fresh browser context (empty storage) and a guarded page: a
// page error, a console error, an HTTP error, a failed request or any request
// to an address other than 127.0.0.1 fails it. Cases are plain objects in the
// lists below; a game case receives the same helpers as a smoke case.
import { parseArgs } from 'node:util';
import { execFileSync } from 'node:child_process';
import { appendFileSync, cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import { fileURLToPath } from 'node:url';
import path from 'node:path';
import assert from 'node:assert/strict';
import {
  CANVAS_HEIGHT, CANVAS_WIDTH, PHONE, canvasBox, canvasFit, canvasToPage, guardedPage, launchBrowser,
  openGame, sameColour, screenshot, startScriptedServer, startServer, tapCanvas,
} from './harness.mjs';
import { PNG } from 'pngjs';

const { values: opts } = parseArgs({
  options: {
    smoke: { type: 'string' },
    game: { type: 'string' },
    out: { type: 'string' },
    only: { type: 'string' },
  },
});
const OUT = path.resolve(opts.out ?? path.join(opts.smoke ?? opts.game ?? '.', '..', 'test-output'));

const smokeState = (page) => page.evaluate(() => window.smokeState);

// Resolves once the program has drawn `n` more frames than it had drawn.
async function framesLater(page, n = 3) {
  const start = (await smokeState(page)).frames;
  await page.waitForFunction((f) => window.smokeState.frames >= f, start + n);
}

async function touchCDP(t, type, points) {
  const cdp = await t.cdp();
  await cdp.send('Input.dispatchTouchEvent', {
    type,
    touchPoints: await Promise.all(points.map(async ([x, y], id) => ({ ...(await canvasToPage(t.page, x, y)), id }))),
  });
}

// --- the toolchain proof program (scripts/web-smoke/smoke.cpp) ---------------------

const SQUARE_CENTRE = [CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2];
const BACKGROUND = [16, 16, 24];

const smokeCases = [
  {
    name: 'the canvas fills the whole viewport and the page hides its loading indicator',
    async run(t) {
      await t.open();
      const box = await canvasBox(t.page);
      const vw = PHONE.viewport.width, vh = PHONE.viewport.height;
      // The game draws to every edge of the phone, whatever its shape.
      assert.deepEqual(box, { x: 0, y: 0, width: vw, height: vh });
      const page = await t.page.evaluate(() => ({
        moduleBox: Module.canvasBox,
        safe: Module.safeArea,
        ready: document.body.classList.contains('ready'),
        scrollable: document.scrollingElement.scrollHeight > innerHeight,
      }));
      assert.deepEqual(page.moduleBox, { left: box.x, top: box.y, width: box.width, height: box.height });
      assert.deepEqual(page.safe, { top: 0, right: 0, bottom: 0, left: 0 });
      assert.ok(page.ready, 'loading indicator still shown');
      assert.ok(!page.scrollable, 'page scrolls');
      const shot = await screenshot(t.page, path.join(t.out, 'smoke-loaded.png'));
      assert.ok(sameColour(shot.canvasPixel(20, 20), BACKGROUND), `background ${shot.canvasPixel(20, 20)}`);
    },
  },
  {
    name: 'a tap changes the colour once, as the screen shows',
    async run(t) {
      await t.open();
      const before = await smokeState(t.page);
      const shot0 = await screenshot(t.page, path.join(t.out, 'smoke-before-tap.png'));
      assert.ok(sameColour(shot0.canvasPixel(...SQUARE_CENTRE), before.colour),
        `screen ${shot0.canvasPixel(...SQUARE_CENTRE)} vs drawn ${before.colour}`);

      await tapCanvas(t.page, ...SQUARE_CENTRE);
      await t.page.waitForFunction(() => window.smokeState.taps >= 1);
      // Room for a second press made up from the same touch (emulated mouse
      // events) to arrive before counting.
      await framesLater(t.page, 10);
      const after = await smokeState(t.page);
      assert.equal(after.taps, 1, 'one tap must press once');
      assert.equal(after.fingers, 0, 'finger still down after the tap');
      assert.ok(!sameColour(after.colour, before.colour, 0), 'colour did not change');
      const shot1 = await screenshot(t.page, path.join(t.out, 'smoke-after-tap.png'));
      assert.ok(sameColour(shot1.canvasPixel(...SQUARE_CENTRE), after.colour),
        `screen ${shot1.canvasPixel(...SQUARE_CENTRE)} vs drawn ${after.colour}`);

      // A tap far from the square, near a corner of the canvas, counts too.
      await tapCanvas(t.page, 30, CANVAS_HEIGHT - 30);
      await t.page.waitForFunction(() => window.smokeState.taps >= 2);
      await framesLater(t.page, 3);
      assert.equal((await smokeState(t.page)).taps, 2);
    },
  },
  {
    name: 'two fingers down count as two, and lifting them clears the count',
    async run(t) {
      await t.open();
      await touchCDP(t, 'touchStart', [[200, 400], [520, 900]]);
      await t.page.waitForFunction(() => window.smokeState.fingers === 2);
      await framesLater(t.page, 2);
      const shot = await screenshot(t.page, path.join(t.out, 'smoke-two-fingers.png'));
      // One white pip per finger above the square (square top 400, pips at y 336..368).
      assert.ok(sameColour(shot.canvasPixel(120 + 16, 352), [240, 240, 240]), 'first pip not drawn');
      assert.ok(sameColour(shot.canvasPixel(168 + 16, 352), [240, 240, 240]), 'second pip not drawn');
      assert.ok(sameColour(shot.canvasPixel(216 + 16, 352), BACKGROUND), 'third pip drawn');
      await touchCDP(t, 'touchEnd', []);
      await t.page.waitForFunction(() => window.smokeState.fingers === 0);
      assert.equal((await smokeState(t.page)).taps, 2);
    },
  },
  {
    // Headless Chromium runs audio without waiting for a gesture (no autoplay
    // flag changes that), so this proves the path from SDL's callback to Web
    // Audio; the resume-on-touch path is the next case.
    name: 'the first tap plays the beep through SDL audio',
    async run(t) {
      await t.open();
      assert.equal((await smokeState(t.page)).beepSamples, 0, 'beep before any touch');
      assert.match((await smokeState(t.page)).audio, /^open \d+ Hz$/);
      await tapCanvas(t.page, ...SQUARE_CENTRE);
      await t.page.waitForFunction(
        () => Module.SDL2?.audioContext?.state === 'running' && window.smokeState.beepSamples > 0,
        null, { timeout: 5000 });
    },
  },
  {
    // A phone suspends audio for a call or a switch of apps; SDL resumes only
    // on its first touchstart, the page on every touch after.
    name: 'suspended audio resumes on the next touch',
    async run(t) {
      await t.open();
      await tapCanvas(t.page, ...SQUARE_CENTRE);
      await t.page.waitForFunction(() => window.smokeState.taps === 1);
      await t.page.evaluate(() => Module.SDL2.audioContext.suspend());
      assert.equal(await t.page.evaluate(() => Module.SDL2.audioContext.state), 'suspended');
      await tapCanvas(t.page, ...SQUARE_CENTRE);
      await t.page.waitForFunction(() => Module.SDL2.audioContext.state === 'running', null, { timeout: 5000 });
    },
  },
  {
    // Headless pages never become hidden, so the page's visibility is faked
    // where the browser's event handler reads it.
    name: 'hiding the page reaches SDL as a window event and pauses audio',
    async run(t) {
      await t.open();
      const setHidden = (hidden) => t.page.evaluate((h) => {
        Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
        Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
        document.dispatchEvent(new Event('visibilitychange'));
      }, hidden);
      assert.equal((await smokeState(t.page)).audioPaused, false);
      await setHidden(true);
      await t.page.waitForFunction(() => !window.smokeState.visible);
      assert.equal((await smokeState(t.page)).audioPaused, true);
      await setHidden(false);
      await t.page.waitForFunction(() => window.smokeState.visible && !window.smokeState.audioPaused);
    },
  },
  {
    name: 'localStorage keeps values across a reload',
    async run(t) {
      await t.open();
      let s = await smokeState(t.page);
      assert.equal(s.launchesBefore, -1, 'fresh context must have no stored value');
      assert.equal(s.stored, 1);
      await tapCanvas(t.page, ...SQUARE_CENTRE);
      await t.page.waitForFunction(() => window.smokeState.taps === 1);
      assert.deepEqual(
        await t.page.evaluate(() => [localStorage.getItem('topple.smoke.launches'), localStorage.getItem('topple.smoke.taps')]),
        ['1', '1']);
      await t.open();
      s = await smokeState(t.page);
      assert.equal(s.launchesBefore, 1, 'value written before the reload not read back');
      assert.equal(await t.page.evaluate(() => localStorage.getItem('topple.smoke.launches')), '2');
    },
  },
  {
    name: 'URL query parameters reach main() as --key=value arguments',
    async run(t) {
      await t.open({ seed: 1, lang: 'ja', store: 'memory' });
      assert.deepEqual((await smokeState(t.page)).args, ['--seed=1', '--lang=ja', '--store=memory']);
      assert.deepEqual(await t.page.evaluate(() => Module.query), { seed: '1', lang: 'ja', store: 'memory' });
    },
  },
  {
    name: 'preloaded assets, coroutines and exceptions work in the module',
    async run(t) {
      await t.open();
      const s = await smokeState(t.page);
      assert.equal(s.probe, 'preloaded file system works');
      assert.equal(s.coroutine, '230,60,60;60,200,90;60,110,230;');
      assert.equal(s.exception, 'caught: not positive');
    },
  },
  {
    name: 'a module that fails to download shows an error, not an endless spinner',
    async run(t) {
      await t.page.route('**/*.wasm', (route) => route.fulfill({ status: 404, body: 'gone' }));
      await t.page.goto(new URL('index.html', t.url).href);
      await t.page.waitForSelector('#loading.failed .message', { state: 'visible', timeout: 10000 });
      assert.equal(await t.page.evaluate(() => window.toppleReady), false);
      // The failure itself is what this case provokes.
      assert.ok(t.page.problems.some((p) => /404.*\.wasm/.test(p)), t.page.problems.join('\n'));
      t.page.problems.length = 0;
    },
  },
  {
    name: 'on a phone with a notch the canvas still fills the viewport and the page tells the insets',
    async run(t) {
      const cdp = await t.cdp();
      // Larger than a real notch so that ignoring them would overlap the canvas.
      const insets = { top: 120, left: 10, bottom: 80, right: 10 };
      try {
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      } catch (e) {
        return t.skip(`this Chromium cannot emulate safe-area insets (${e.message.split('\n')[0]})`);
      }
      await t.open();
      const page = await t.page.evaluate(() => ({ safe: Module.safeArea, box: Module.canvasBox }));
      assert.deepEqual(page.safe, insets);
      const box = await canvasBox(t.page);
      const vw = PHONE.viewport.width, vh = PHONE.viewport.height;
      assert.deepEqual(box, { x: 0, y: 0, width: vw, height: vh });
      assert.deepEqual(page.box, { left: 0, top: 0, width: vw, height: vh });
      await screenshot(t.page, path.join(t.out, 'smoke-safe-area.png'));
    },
  },
];

// --- the game (build-web/site) --------------------------------------------------------
// The game's web front end calls toppleSignalReady() after its first frame and
// reads ?seed=&lang=&store= (as --seed=... arguments to main()).

// The game answers the headless protocol in the page too, for tests.
const ask = async (page, line) => JSON.parse(await page.evaluate(
  (l) => Module.ccall('topple_command', 'string', ['string'], [l]), line));
const shared = async (page) => (await ask(page, 'state')).state;
// Game canvas units (origin at the centre, y up) to the harness's (top-left, y down).
const canvasPoint = async (page, objectName) => {
  const o = (await ask(page, `object ${objectName}`)).object;
  assert.ok(o, `no object ${objectName}`);
  return [o.position[0] + CANVAS_WIDTH / 2, CANVAS_HEIGHT / 2 - o.position[1]];
};
const waitForState = async (page, test, what, timeout = 8000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const s = await shared(page);
    if (test(s)) return s;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(s)}`);
    await page.waitForTimeout(50);
  }
};
// The game's own frame count, which goes on only as fast as the page draws.
const gameFrame = async (page) => (await ask(page, 'frames 0')).frame;
const gameFramesLater = async (page, n, timeout = 15000) => {
  const start = await gameFrame(page);
  const until = Date.now() + timeout;
  while ((await gameFrame(page)) < start + n) {
    if (Date.now() > until) throw new Error(`timed out waiting for ${n} game frames`);
    await page.waitForTimeout(20);
  }
};
const waitForHand = async (page, name, test, what, timeout = 8000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const hand = (await ask(page, `object ${name}`)).object.hand;
    if (test(hand)) return hand;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(hand)}`);
    await page.waitForTimeout(20);
  }
};
// A fight whose computer makes no decisions: a press is never refused
// because a computer hit landed first, however slowly the page draws.
const quietFight = async (page) => {
  assert.equal((await ask(page, 'computer off')).computer, 'off');
  return waitForState(page, (s) => s['Main.startFlag'], 'the fight to begin', 15000);
};
// The page's Vibration API, faked before the page loads: every call kept in
// window.vibrations; `present` false takes it away, as iOS Safari has none.
const withVibration = (context, present) => context.addInitScript((p) => {
  window.vibrations = [];
  if (!p) {
    delete Navigator.prototype.vibrate;
    return;
  }
  Object.defineProperty(Navigator.prototype, 'vibrate', {
    configurable: true,
    value: (ms) => { window.vibrations.push(ms); return true; },
  });
}, present);
// The game starts at the title; a test goes to the scene it needs by name.
// Polls the object `name` until `test` holds for it.
const waitForObject = async (page, name, test, what, timeout = 8000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const o = (await ask(page, `object ${name}`)).object;
    if (o && test(o)) return o;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(o)}`);
    await page.waitForTimeout(50);
  }
};
// The picture of a settings row's switch (settings_switch_on or _off).
const switchOf = async (page, row) => {
  const o = (await ask(page, `object ${row.replace(/Row$/, 'Switch')}`)).object;
  assert.ok(o && o.active, `the switch of ${row} is not shown: ${JSON.stringify(o)}`);
  return o.sprite;
};
const waitForScene = async (page, scene, timeout = 15000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const now = (await ask(page, 'scene')).scene;
    if (now === scene) return;
    if (Date.now() > until) throw new Error(`timed out waiting for the scene ${scene}: still ${now}`);
    await page.waitForTimeout(50);
  }
};
const loadScene = async (page, scene) => {
  const a = await ask(page, `load ${scene}`);
  assert.equal(a.ok, true, JSON.stringify(a));
  assert.equal((await ask(page, 'scene')).scene, scene);
};
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, 'hidden', { configurable: true, get: () => h });
  Object.defineProperty(document, 'visibilityState', { configurable: true, get: () => (h ? 'hidden' : 'visible') });
  document.dispatchEvent(new Event('visibilitychange'));
}, hidden);
const distinctColours = (shot) => {
  const colours = new Set();
  for (let y = 40; y < CANVAS_HEIGHT; y += 80) {
    for (let x = 40; x < CANVAS_WIDTH; x += 80) colours.add(shot.canvasPixel(x, y).join(','));
  }
  return colours.size;
};


// --- the page's Ad Placement API (a fake) --------------------------------------------
// Installed by an init script before the page loads, as a portal's script would be:
// window.adConfig and window.adBreak, answering each break a moment later (after the
// call returns, as the real API does). window.fakeAds:
//   configs, breaks       every adConfig call, every adBreak ({type, name, state})
//   reward                how the next reward break answers: 'fill' (beforeReward)
//                         or a breakStatus for an adBreakDone without an ad
//   next                  how the next 'next' break answers: 'show' (beforeAd) or a
//                         breakStatus for an adBreakDone without an ad
//   showing               the break whose ad is on screen, if any
//   finish(how)           the ad on screen ends: 'viewed' or 'dismissed'
function installFakeAdApi(settings) {
  const fake = { configs: [], breaks: [], showing: null, reward: 'fill', next: 'show', ...settings };
  window.fakeAds = fake;
  const done = (b, status) => {
    b.state = 'done';
    b.status = status;
    if (b.p.adBreakDone) {
      b.p.adBreakDone({ breakType: b.type, breakName: b.name,
        breakFormat: b.type === 'reward' ? 'reward' : 'interstitial', breakStatus: status });
    }
  };
  const show = (b) => {
    b.state = 'showing';
    fake.showing = b;
    b.p.beforeAd();
  };
  const answer = (b) => {
    if (b.type === 'reward') {
      if (fake.reward !== 'fill') return done(b, fake.reward);
      b.state = 'ready';
      b.p.beforeReward(() => show(b));
    } else if (fake.next === 'show') {
      show(b);
    } else {
      done(b, fake.next);
    }
  };
  fake.finish = (how) => {
    const b = fake.showing;
    if (!b) throw new Error('no ad on screen');
    fake.showing = null;
    if (b.type === 'reward') (how === 'viewed' ? b.p.adViewed : b.p.adDismissed)();
    b.p.afterAd();
    done(b, b.type === 'reward' ? how : 'viewed');
  };
  window.adConfig = (o) => { fake.configs.push(o); };
  window.adBreak = (p) => {
    const b = { type: p.type, name: p.name, state: 'asked', p };
    fake.breaks.push(b);
    setTimeout(() => answer(b), 0);
  };
}
const withFakeAdApi = (t, settings = {}) => t.context.addInitScript(installFakeAdApi, settings);
const fakeAds = (page) => page.evaluate(() => ({
  configs: window.fakeAds.configs,
  breaks: window.fakeAds.breaks.map((b) => ({ type: b.type, name: b.name, state: b.state, status: b.status })),
  showing: window.fakeAds.showing ? window.fakeAds.showing.type : null,
}));
const setFakeAds = (page, settings) => page.evaluate((s) => Object.assign(window.fakeAds, s), settings);
const finishAd = (page, how) => page.evaluate((h) => window.fakeAds.finish(h), how);
const waitForAdOnScreen = (page, type) =>
  page.waitForFunction((ty) => window.fakeAds.showing && window.fakeAds.showing.type === ty, type, { timeout: 15000 });
const adsState = async (page) => (await ask(page, 'ads')).ads;
const waitForAds = async (page, test, what, timeout = 15000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const a = await adsState(page);
    if (test(a)) return a;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(a)}`);
    await page.waitForTimeout(50);
  }
};
// Resolves after the page has drawn `n` more animation frames.
const animationFrames = (page, n) => page.evaluate((count) => new Promise((resolve) => {
  let left = count;
  const tick = () => (--left <= 0 ? resolve() : requestAnimationFrame(tick));
  requestAnimationFrame(tick);
}), n);
const slotsShown = (page) => page.evaluate(() => ({
  banner: !document.getElementById('topple-banner').hidden,
  mrec: !document.getElementById('topple-mrec').hidden,
}));

// --- the promotion server (a fake) and the site's settings ----------------------------
// A promotion server on 127.0.0.1 that serves the panel document and its
// picture as a real one would (with the CORS header a page on another origin
// needs), or misbehaves as `server.doc` says:
//   'ok'         the document, naming the picture on this server
//   'missing'    404
//   'too-large'  a 200 whose chunked body (no Content-Length) runs past the
//                game's 64 KiB cap and never ends
//   'hang'       headers never come
//   'no-cors'    the document without the CORS header
//   'redirect'   a 302 to the document
// server.picture: 'ok', 'missing', 'garbage' (not a picture), 'wide' (a PNG
// 3000 pixels wide, past the game's 2048) or 'stripes' (1536x1536, white
// stripes two pixels wide in every four on black). server.requests: {url, cookie, closed}
// of every request, `closed` once the client went away before the answer ended.
const PROMOTION_DOC = '/myAppAd/zorbelAd';
const PROMOTION_STORE_LINK = 'https://apps.topple.example/zorbel';
const PROMOTION_IOS_LINK = 'itms-apps://apps.apple.example/app/zorbel';

// A PNG of w x h pixels whose pixel (x, y) is pixel(x, y): [r, g, b, a].
function pngOf(width, height, pixel) {
  const png = new PNG({ width, height });
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) png.data.set(pixel(x, y), (y * width + x) * 4);
  }
  return PNG.sync.write(png);
}

// The panel's picture: a small PNG made here, a warm gradient with a pale disc.
function promotionPicture(width = 300, height = 430) {
  const png = new PNG({ width, height });
  for (let y = 0; y < height; y++) {
    for (let x = 0; x < width; x++) {
      const i = (y * width + x) * 4;
      const inDisc = (x - width / 2) ** 2 + (y - height * 0.4) ** 2 < (width * 0.3) ** 2;
      png.data[i] = inDisc ? 250 : 230 - Math.round(120 * y / height);
      png.data[i + 1] = inDisc ? 236 : 90 + Math.round(60 * x / width);
      png.data[i + 2] = inDisc ? 200 : 60 + Math.round(140 * y / height);
      png.data[i + 3] = 255;
    }
  }
  return PNG.sync.write(png);
}

async function startPromotionServer() {
  const picture = promotionPicture();
  const wide = promotionPicture(3000, 2);
  let stripes = null;  // made when first asked for
  const state = { doc: 'ok', picture: 'ok', requests: [] };
  const server = await startScriptedServer((req, res) => {
    const entry = { url: req.url, cookie: req.headers.cookie ?? null, closed: false };
    state.requests.push(entry);
    res.on('close', () => { if (!res.writableFinished) entry.closed = true; });
    const cors = { 'access-control-allow-origin': '*', 'cache-control': 'no-store' };
    const { pathname } = new URL(req.url, 'http://127.0.0.1');
    if (pathname === PROMOTION_DOC) {
      const body = JSON.stringify({
        adKey: true, iosUrl: PROMOTION_IOS_LINK, androidUrl: PROMOTION_STORE_LINK,
        imgUrl: `${server.url}pictures/zorbel.png`,
      });
      switch (state.doc) {
        case 'ok':
        case 'moved':
          return res.writeHead(200, { ...cors, 'content-type': 'application/json; charset=utf-8' }).end(body);
        case 'no-cors':
          return res.writeHead(200, { 'content-type': 'application/json' }).end(body);
        case 'missing':
          return res.writeHead(404, { ...cors, 'content-type': 'text/plain' }).end('not found');
        case 'redirect':
          state.doc = 'moved';
          return res.writeHead(302, { ...cors, location: `${PROMOTION_DOC}?moved=1` }).end();
        case 'hang':
          return;
        case 'too-large':
          res.writeHead(200, { ...cors, 'content-type': 'application/json' });
          res.write(' '.repeat(48 * 1024));
          res.write(' '.repeat(48 * 1024));
          return;  // never ends: only the cap can stop it
        default:
          throw new Error(`unknown document mode ${state.doc}`);
      }
    }
    if (pathname === '/pictures/zorbel.png' && state.picture !== 'missing') {
      if (state.picture === 'stripes') {
        stripes ??= pngOf(1536, 1536, (x) => (x % 4 === 1 || x % 4 === 2 ? [255, 255, 255, 255] : [0, 0, 0, 255]));
      }
      const body = { ok: picture, wide, stripes, garbage: Buffer.from('<html>not a picture</html>') }[state.picture];
      return res.writeHead(200, { ...cors, 'content-type': 'image/png' }).end(body);
    }
    res.writeHead(404, { ...cors, 'content-type': 'text/plain' }).end('not found');
  });
  state.url = server.url;
  state.close = server.close;
  return state;
}

// The site's settings.json as the page would find it beside index.html:
// `body` a string, or null for none (404).
const withSiteSettings = (t, body) => t.page.route('**/settings.json', (route) => (body === null
  ? route.fulfill({ status: 404, contentType: 'text/plain', body: 'not found' })
  : route.fulfill({ status: 200, contentType: 'application/json', body })));
// A store with the tutorial done, as a player who has played before has.
const withTutorialDone = (t) => t.context.addInitScript(() => {
  localStorage.setItem('topple-store', JSON.stringify({ 'topple-store': 1, values: { TUTORIAL: 1 } }));
});
const promotion = async (page) => (await ask(page, 'promotion')).promotion;
const waitForPromotion = async (page, test, what, timeout = 15000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const p = await promotion(page);
    if (test(p)) return p;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(p)}`);
    await page.waitForTimeout(50);
  }
};
// The console lines of a page that name the site's settings.
const settingsLines = (page) => {
  const lines = [];
  page.on('console', (msg) => { if (/settings\.json/.test(msg.text())) lines.push(`${msg.type()}: ${msg.text()}`); });
  return lines;
};
// The title still answers: its story button leads on.
const titleAnswers = async (page) => {
  assert.equal((await ask(page, 'scene')).scene, 'Title');
  const buttons = (await ask(page, 'buttons')).buttons;
  assert.ok(buttons.some((b) => b.interactable), JSON.stringify(buttons));
};
// The recordings of whole bouts the native determinism test replays, and
// the native game that replays what the page records.
const ROOT = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const NATIVE = path.join(ROOT, 'build', 'topple');
// Steps the game through the page's protocol until its replay has ended
// (the page's own frames go on meanwhile; a replay takes only its own
// presses, at their frames, whoever steps it).
const playReplayToEnd = async (page) => {
  for (let i = 0; i < 200; i++) {
    const r = (await ask(page, 'replay')).replay;
    if (r.state !== 'playing') return r;
    await ask(page, 'frames 300');
  }
  throw new Error('the replay never ended');
};

// Whose store a device's links open, by what its browser says of itself. An
// iPad asking for desktop pages says it is a Mac, and only its touch points
// tell it from one.
const USER_AGENTS = {
  iPhone: 'Mozilla/5.0 (iPhone; CPU iPhone OS 17_4 like Mac OS X) AppleWebKit/605.1.15 (KHTML, like Gecko) '
    + 'Version/17.4 Mobile/15E148 Safari/604.1',
  mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) '
    + 'Version/17.4 Safari/605.1.15',
  android: 'Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) '
    + 'Chrome/124.0.0.0 Mobile Safari/537.36',
};
const REVIEW_LINK = 'https://apps.topple.example/review';
const IOS_REVIEW_LINK = 'itms-apps://apps.apple.example/app/topple?action=write-review';
const deviceRows = [
  { device: 'an iPhone', userAgent: USER_AGENTS.iPhone, platform: 'ios' },
  { device: 'an iPad that reports a Mac', userAgent: USER_AGENTS.mac, touchPoints: 5, platform: 'ios' },
  { device: 'an Android phone', userAgent: USER_AGENTS.android, platform: 'android' },
  { device: 'a Mac with a mouse', userAgent: USER_AGENTS.mac, mouse: true, platform: 'android' },
];
// The links the page asked the browser to open (window.open, which SDL
// opens links with), kept instead of opened.
const keepOpenedLinks = (t) => t.context.addInitScript(() => {
  window.openedLinks = [];
  window.open = (url) => { window.openedLinks.push(String(url)); return null; };
});
const deviceCases = deviceRows.map((row) => ({
  name: `store links: on ${row.device} the promotion and the review button open the ${row.platform === 'ios' ? 'Apple' : 'Android'} store's pages`,
  context: {
    userAgent: row.userAgent,
    ...(row.mouse ? { viewport: { width: 450, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false } : {}),
  },
  async run(t) {
    if (row.touchPoints) {
      const cdp = await t.cdp();
      await cdp.send('Emulation.setTouchEmulationEnabled', { enabled: true, maxTouchPoints: row.touchPoints });
    }
    const press = async (name) => {
      const [x, y] = await canvasPoint(t.page, name);
      if (!row.mouse) return tapCanvas(t.page, x, y);
      const p = await canvasToPage(t.page, x, y);
      return t.page.mouse.click(p.x, p.y);
    };
    const server = await startPromotionServer();
    try {
      t.page.allowFailuresFrom(new URL('/pictures/', server.url).href);
      // A player past the tutorial with ten stages cleared: the title asks
      // for a review, at every load (the store is written anew each time).
      await t.context.addInitScript(() => {
        localStorage.setItem('topple-store', JSON.stringify({ 'topple-store': 1, values: { TUTORIAL: 1, TOTALSTAGE: 10 } }));
      });
      await keepOpenedLinks(t);
      const apple = row.platform === 'ios';
      for (const iosReviewUrl of [null, IOS_REVIEW_LINK]) {
        const settings = { promotionBaseUrl: server.url, reviewUrl: REVIEW_LINK };
        if (iosReviewUrl) settings.iosReviewUrl = iosReviewUrl;
        await t.page.unroute('**/settings.json');
        await withSiteSettings(t, JSON.stringify(settings));
        await t.open({ seed: 21, lang: 'en' });
        const seen = await t.page.evaluate(() => ({ agent: navigator.userAgent, touchPoints: navigator.maxTouchPoints }));
        assert.equal(seen.agent, row.userAgent);
        if (row.touchPoints) assert.equal(seen.touchPoints, row.touchPoints);
        assert.equal((await ask(t.page, 'web')).platform, row.platform);
        // One dialog at a time: the review request first, the promotion's
        // panel once it has gone.
        await waitForObject(t.page, 'ReviewModal', (o) => o.active, 'the review request');
        await press('ReviewBtn');
        const p = await waitForPromotion(t.page, (x) => x.state === 'shown' || x.state === 'done', 'the panel');
        assert.equal(p.state, 'shown', p.failure);
        await press('RawImg');
        await waitForPromotion(t.page, (x) => x.state === 'done', 'the panel to close');
        await t.page.waitForFunction(() => window.openedLinks.length >= 2, null, { timeout: 5000 });
        const review = apple && iosReviewUrl ? IOS_REVIEW_LINK : REVIEW_LINK;
        const expected = [review, apple ? PROMOTION_IOS_LINK : PROMOTION_STORE_LINK];
        const what = `${row.device}, ${iosReviewUrl ? 'with' : 'without'} iosReviewUrl`;
        assert.deepEqual(await t.page.evaluate(() => window.openedLinks), expected, what);
        assert.deepEqual((await ask(t.page, 'opened')).opened, expected, what);
      }
    } finally {
      await server.close();
    }
  },
}));

const gameCases = [
  {
    name: 'the pinned recordings of a story bout and a two-player bout replay in the page with every checksum the same',
    async run(t) {
      for (const file of ['story_bout.txt', 'versus_bout.txt']) {
        const text = readFileSync(path.join(ROOT, 'tests', 'replays', file), 'utf8');
        const page = await t.context.newPage();
        await page.addInitScript((body) => {
          window.topplePreRun = (M) => M.FS.writeFile('/replay.txt', body);
        }, text);
        await openGame(page, t.url, { replay: '/replay.txt', store: 'memory' }, { timeout: 30000 });
        const r = await playReplayToEnd(page);
        assert.equal(r.state, 'done', `${file}: ${r.error}`);
        assert.equal(r.error, '');
        await page.close();
      }
    },
  },
  {
    name: 'a fight recorded in the page replays on the desktop to the same state',
    async run(t) {
      if (!existsSync(NATIVE)) t.skip(`no native game at ${NATIVE}`);
      await t.open({ seed: 17, store: 'memory', lang: 'en', now: '2026-04-01T10:00:00', record: '/fight.txt' });
      for (const line of ['load Main', 'frames 140', 'tap PlayerHand.PushAtkBtn', 'frames 35',
        'tap PlayerHand.PushAvoidBtn', 'frames 50', 'tap PlayerHand.PushAtkBtn', 'frames 200']) {
        const a = await ask(t.page, line);
        assert.equal(a.ok, true, `${line}: ${JSON.stringify(a)}`);
      }
      // The state and the recording's end in one go, with no frame between.
      const { state, stop, text } = await t.page.evaluate(() => {
        const c = (l) => JSON.parse(Module.ccall('topple_command', 'string', ['string'], [l]));
        const s = c('state');
        const st = c('record-stop');
        return { state: s.state, stop: st, text: Module.FS.readFile('/fight.txt', { encoding: 'utf8' }) };
      });
      assert.equal(stop.ok, true, JSON.stringify(stop));
      mkdirSync(t.out, { recursive: true });
      const file = path.join(t.out, 'browser-fight.txt');
      writeFileSync(file, text);
      const out = execFileSync(NATIVE, ['--headless', '--replay', file], { input: 'state\nreplay\n', encoding: 'utf8' });
      const [desktopState, desktopReplay] = out.trim().split('\n').map((l) => JSON.parse(l));
      assert.equal(desktopReplay.replay.state, 'done', desktopReplay.replay.error);
      assert.deepEqual(desktopState.state, state);
    },
  },
  {
    name: "while the game downloads the page shows the title's arena and name, and the title's first frame replaces them",
    async run(t) {
      // The module is held back until the splash has been looked at.
      let release;
      const held = new Promise((resolve) => { release = resolve; });
      await t.page.route('**/topple.wasm*', async (route) => { await held; await route.continue(); });
      // What the canvas shows when the page is told the game is up.
      await t.context.addInitScript(() => {
        let signal;
        Object.defineProperty(window, 'toppleSignalReady', {
          configurable: true,
          set(f) { signal = f; },
          get() {
            return () => {
              const c = document.getElementById('canvas');
              const copy = document.createElement('canvas');
              copy.width = c.width;
              copy.height = c.height;
              const g = copy.getContext('2d');
              g.drawImage(c, 0, 0);
              window.canvasAtReady = g;
              signal();
            };
          },
        });
      });
      await t.page.goto(new URL('index.html?seed=1&store=memory', t.url).href);
      await t.page.waitForSelector('#splash', { state: 'visible' });
      assert.equal(await t.page.evaluate(() => window.toppleReady), false);
      const splash = await screenshot(t.page, path.join(t.out, 'game-splash.png'));
      release();
      await t.page.waitForFunction(() => window.toppleReady === true, null, { timeout: 15000 });
      assert.equal(await t.page.isVisible('#splash'), false, 'the splash is still shown');
      assert.equal(await t.page.isVisible('#loading'), false, 'the loading plate is still shown');
      await gameFramesLater(t.page, 2);
      const title = await screenshot(t.page, path.join(t.out, 'game-splash-then-title.png'));
      // The arena and the name's plate in the splash where the title draws
      // them, in the same colours: the name is anchored under the screen's
      // top, the arena around the canvas's centre. Screenshot pixels; the
      // plate's points in its own units (620 x 200, from its centre, y down).
      const [lx, ly, lw, lh] = (await ask(t.page, 'object Logo')).object.rect;
      const unit = lw / 620;
      const onPlate = (x, y) => [lx + lw / 2 + x * unit, ly + lh / 2 + y * unit];
      const fit = canvasFit(await canvasBox(t.page));
      const ratio = splash.width / PHONE.viewport.width;
      const onCanvas = (x, y) => [(fit.x + x * fit.scale) * ratio, (fit.y + y * fit.scale) * ratio];
      const places = [
        { what: 'the sky above the name', at: onPlate(0, -150) },
        { what: "the plate's gold rim", at: onPlate(-282, 0), colour: [176, 122, 16] },
        { what: 'the red stripe under the name', at: onPlate(0, 53), colour: [226, 50, 60] },
        { what: 'the floor', at: onCanvas(30, 960) },
      ];
      for (const p of places) {
        const [s, g] = [splash.pixel(...p.at), title.pixel(...p.at)];
        if (p.colour) assert.ok(sameColour(s, p.colour, 10), `splash: ${p.what} is ${s}`);
        assert.ok(sameColour(s, g, 12), `${p.what}: the splash's ${s}, the title's ${g}`);
      }
      const sky = splash.pixel(...places[0].at);
      assert.ok(sky[2] > 200 && sky[2] > sky[0] + 40, `splash: the sky is ${sky}`);
      // The first picture the page showed in the splash's place was the
      // title's, never the start-up scene's empty frame.
      const ready = await t.page.evaluate(([px, py]) => Array.from(window.canvasAtReady
        .getImageData(Math.round(px), Math.round(py), 1, 1).data.slice(0, 3)), places[0].at);
      assert.ok(sameColour(ready, sky, 12), `the canvas showed ${ready} when the splash went, the splash's sky ${sky}`);
    },
  },
  {
    name: 'the first screen, the title, draws over the whole viewport and the page stays clean',
    async run(t) {
      await t.open({ seed: 1, store: 'memory' });
      await waitForScene(t.page, 'Title');
      // The screen may fade in from one colour: look until it shows more.
      let colours = 0;
      for (let tries = 0; tries < 60 && colours <= 1; tries++) {
        if (tries) await t.page.waitForTimeout(250);
        colours = distinctColours(await screenshot(t.page, path.join(t.out, 'game-title.png')));
      }
      assert.ok(colours > 10, 'the canvas shows too few colours');
      const box = await canvasBox(t.page);
      assert.deepEqual(box, { x: 0, y: 0, width: PHONE.viewport.width, height: PHONE.viewport.height });
      // The scene reaches the corners: no page background and no bars there.
      const shot = await screenshot(t.page, path.join(t.out, 'game-first.png'));
      for (const [x, y] of [[1, 1], [shot.width - 2, 1], [1, shot.height - 2], [shot.width - 2, shot.height - 2]]) {
        const p = shot.pixel(x, y);
        assert.ok(!sameColour(p, BACKGROUND, 3) && !sameColour(p, [0, 0, 0], 3), `corner ${x},${y} is ${p}`);
      }
    },
  },
  {
    name: "without WebGL the game draws with SDL's software renderer: the title's story button, orange with its white label, in the page and in the protocol's screenshot",
    async run(t) {
      // A browser that gives the page no WebGL: SDL falls back to drawing
      // by software into a 2D canvas.
      await t.context.addInitScript(() => {
        const getContext = HTMLCanvasElement.prototype.getContext;
        window.contextsAsked = [];
        HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
          window.contextsAsked.push(type);
          return /webgl/.test(type) ? null : getContext.call(this, type, ...rest);
        };
      });
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.ok((await t.page.evaluate(() => window.contextsAsked)).includes('2d'), 'the page never drew in 2D');
      const story = (await ask(t.page, 'texts')).texts.find((x) => x.text === 'Story');
      assert.ok(story, 'no "Story" text on the title');
      // The label's box holds the button's orange (blended geometry) and the
      // label's white (glyphs blended and tinted): each a blit of its own.
      const look = (pixel, [x, y, w, h]) => {
        let white = 0, orange = 0;
        for (let py = y; py < y + h; py += 2) {
          for (let px = x; px < x + w; px += 2) {
            const [r, g, b] = pixel(px, py);
            if (r > 235 && g > 235 && b > 235) white++;
            if (r > 220 && g > 90 && g < 160 && b < 80) orange++;
          }
        }
        return { white, orange };
      };
      let inPage = { white: 0, orange: 0 };
      for (let tries = 0; tries < 40 && !(inPage.white > 20 && inPage.orange > 20); tries++) {
        if (tries) await t.page.waitForTimeout(250);
        const shot = await screenshot(t.page, path.join(t.out, 'game-software.png'));
        inPage = look(shot.pixel, (await ask(t.page, `object ${story.object}`)).object.rect);
      }
      assert.ok(inPage.white > 20 && inPage.orange > 20, `in the page: ${JSON.stringify(inPage)}`);
      // The protocol's screenshot: the same renderer into a surface of its own.
      const answer = await ask(t.page, 'screenshot /software.png 390 844');
      assert.equal(answer.ok, true, JSON.stringify(answer));
      const png = PNG.sync.read(Buffer.from(await t.page.evaluate(() => Array.from(Module.FS.readFile('/software.png')))));
      writeFileSync(path.join(t.out, 'game-software-protocol.png'), PNG.sync.write(png));
      const pixel = (x, y) => {
        const i = (Math.round(y) * png.width + Math.round(x)) * 4;
        return [png.data[i], png.data[i + 1], png.data[i + 2]];
      };
      const inShot = look(pixel, (await ask(t.page, `object ${story.object}`)).object.rect);
      assert.ok(inShot.white > 20 && inShot.orange > 20, `in the screenshot: ${JSON.stringify(inShot)}`);
    },
  },
  {
    name: 'the free-coin wait reads white on its own dark plate in the page, whatever the sky behind it',
    async run(t) {
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.equal((await ask(t.page, 'set GetCoinManager.keikaTime 170')).ok, true);
      await gameFramesLater(t.page, 3);
      const wait = (await ask(t.page, 'object GetCoinText')).object;
      assert.equal(wait.text, '2:50');
      const shot = await screenshot(t.page, path.join(t.out, 'game-title-wait.png'));
      // The time's box in canvas units (120 x 40 about its centre), top-left origin.
      const [cx, cy] = await canvasPoint(t.page, 'GetCoinText');
      const luminance = ([r, g, b]) => {
        const lin = (v) => { v /= 255; return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4; };
        return 0.2126 * lin(r) + 0.7152 * lin(g) + 0.0722 * lin(b);
      };
      const counts = new Map();
      let brightest = [0, 0, 0];
      for (let y = cy - 18; y <= cy + 18; y += 1) {
        for (let x = cx - 58; x <= cx + 58; x += 1) {
          const p = shot.canvasPixel(x, y);
          counts.set(p.join(','), (counts.get(p.join(',')) ?? 0) + 1);
          if (luminance(p) > luminance(brightest)) brightest = p;
        }
      }
      // What the time is read on: the colour most of its box shows.
      const plate = [...counts.entries()].sort((a, b) => b[1] - a[1])[0][0].split(',').map(Number);
      const contrast = (luminance(brightest) + 0.05) / (luminance(plate) + 0.05);
      assert.ok(contrast >= 4.5, `the time ${brightest} on ${plate}: contrast ${contrast.toFixed(2)}`);
    },
  },
  {
    // Headless Chromium plays audio without a gesture. The sounds are made a
    // share a frame after the first one: the title music is heard once made,
    // and the fight's music after it.
    name: 'the title music and then the fight music are heard',
    async run(t) {
      await t.open({ seed: 1, store: 'memory' });
      const heard = async (what) => {
        const until = Date.now() + 15000;
        for (;;) {
          const w = await ask(t.page, 'web');
          assert.equal(w.soundDevice, true);
          if (w.soundLevel > 0.05) return;
          if (Date.now() > until) throw new Error(`${what} is not heard: ${JSON.stringify(w)}`);
          await t.page.waitForTimeout(50);
        }
      };
      await waitForScene(t.page, 'Title');
      assert.deepEqual((await ask(t.page, 'audio')).music, ['HomeBGM']);
      // A browser starts the sound of a page that made it before any touch
      // once the player first touches it (the page resumes it then, as the
      // smoke case shows); this case resumes it as that touch would.
      await t.page.evaluate(() => Module.SDL2.audioContext.resume());
      await heard('the title music');
      await loadScene(t.page, 'Main');
      await gameFramesLater(t.page, 2);
      assert.deepEqual((await ask(t.page, 'audio')).music, ['BattleBGM1']);
      await gameFramesLater(t.page, 60);
      await heard('the fight music');
    },
  },
  {
    name: 'the hub leads into a fight; taps play it: Attack swings, Dodge dodges, each press counted once',
    async run(t) {
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await loadScene(t.page, 'Hub');
      assert.equal((await ask(t.page, 'object StageText')).object.text, 'Stage 1');
      await waitForScene(t.page, 'Main');
      const before = await quietFight(t.page);
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'AtkBtn')));
      const attacked = await waitForState(t.page, (s) => s['PlayerHand.JudgeCountP'] === 1, 'the attack');
      assert.equal(attacked['Main.teqScore'], before['Main.teqScore'] - 30);
      await gameFramesLater(t.page, 12);
      await screenshot(t.page, path.join(t.out, 'game-attack.png'));
      // Dodge is accepted once the attack and its return are over.
      await waitForHand(t.page, 'Phand', (h) => !h.doing, 'the attack to end');
      assert.equal((await shared(t.page))['PlayerHand.JudgeCountP'], 1, 'a tap pressed more than once');
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'AvoidBtn')));
      await waitForState(t.page, (s) => s['PlayerHand.JudgeCountP'] === 2, 'the dodge');
      await gameFramesLater(t.page, 6);
      const shot = await screenshot(t.page, path.join(t.out, 'game-dodge.png'));
      assert.ok(distinctColours(shot) > 10);
      // The Attack button is drawn where it is pressed: warm, not the sky. Its
      // upper part: the test banner of the simulated ads covers its lower edge.
      const [ax, ay] = await canvasPoint(t.page, 'AtkBtn');
      const [r, g, b] = shot.canvasPixel(ax, ay - 75);
      assert.ok(r > 150 && r > b + 60, `attack button colour ${r},${g},${b}`);
      // Room for a second press made up from the same touch to arrive.
      await gameFramesLater(t.page, 10);
      assert.equal((await shared(t.page))['PlayerHand.JudgeCountP'], 2, 'a tap pressed more than once');
    },
  },
  {
    name: 'a landed blow, frame by frame: the struck body flashes toward white and a spark bursts where the gloves meet',
    async run(t) {
      // The page's clock stands still between steps: one animation frame, one
      // game frame, however slowly the page draws.
      await t.page.clock.install();
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await loadScene(t.page, 'Main');
      await quietFight(t.page);
      await t.page.clock.pauseAt((await t.page.evaluate(() => Date.now())) + 50);
      const step = () => t.page.clock.runFor(17);
      // The computer's singlet, a little above its hip (world units are 100
      // canvas units), averaged over a few pixels.
      const body = (await ask(t.page, 'object EBody')).object.position;
      const [bx, by] = [CANVAS_WIDTH / 2 + body[0] * 100, CANVAS_HEIGHT / 2 - (body[1] + 0.55) * 100];
      const lightness = (shot) => {
        let sum = 0;
        for (let dx = -6; dx <= 6; dx += 3) for (let dy = -6; dy <= 6; dy += 3) sum += shot.canvasPixel(bx + dx, by + dy).reduce((a, v) => a + v, 0);
        return sum / 25;
      };
      const before = lightness(await screenshot(t.page, path.join(t.out, 'game-blow-before.png')));
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'AtkBtn')));
      for (let i = 0; i < 40 && !(await ask(t.page, 'object Ehand')).object.hand.damaging; ++i) await step();
      assert.ok((await ask(t.page, 'object Ehand')).object.hand.damaging, 'the gloves never met');
      await step();
      const shot = await screenshot(t.page, path.join(t.out, 'game-blow.png'));
      const flashed = lightness(shot);
      assert.ok(flashed > before + 120, `the struck body is not flashed: ${before} -> ${flashed}`);
      // The spark's gold and white, between the gloves.
      const p = (await ask(t.page, 'object Phand')).object.position, e = (await ask(t.page, 'object Ehand')).object.position;
      const [cx, cy] = [CANVAS_WIDTH / 2 + (p[0] + e[0]) * 50, CANVAS_HEIGHT / 2 - (p[1] + e[1]) * 50];
      let gold = 0;
      for (let dx = -60; dx <= 60; dx += 2) for (let dy = -60; dy <= 60; dy += 2) {
        const [r, g, b] = shot.canvasPixel(cx + dx, cy + dy);
        gold += r > 230 && g > 190 && b < 170;
      }
      assert.ok(gold > 20, `no spark between the gloves (${gold} gold pixels)`);
    },
  },
  {
    name: 'two gamepads of the page play the two-player match, pressing in one frame; one unplugged mid-fight pauses it',
    async run(t) {
      // The page's Gamepad API, faked: two standard pads plugged in from the start.
      await t.context.addInitScript(() => {
        const pad = (index) => ({
          id: `Test pad ${index}`, index, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
          buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
        });
        const pads = [pad(0), pad(1)];
        window.fakePads = {
          hold(index, button, down) {
            pads[index].buttons[button] = { pressed: down, touched: down, value: down ? 1 : 0 };
            pads[index].timestamp += 1;
          },
          unplug(index) {
            const p = pads[index];
            pads[index] = null;
            p.connected = false;
            const e = new Event('gamepaddisconnected');
            Object.defineProperty(e, 'gamepad', { value: p });
            window.dispatchEvent(e);
          },
        };
        Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => pads.slice() });
      });
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await loadScene(t.page, 'VSMode');
      await waitForState(t.page, (s) => s['VSMain.startFlag'], 'the fight to begin', 15000);
      // Player 1 attacks with the south button, player 2 with the right trigger, in one frame.
      await t.page.evaluate(() => { window.fakePads.hold(0, 0, true); window.fakePads.hold(1, 7, true); });
      await waitForState(t.page, (s) => s['VSPlayerHand.JudgeCountP'] === 1 && s['VSEnemyHand.JudgeCountE'] === 1,
        'both attacks');
      await t.page.evaluate(() => { window.fakePads.hold(0, 0, false); window.fakePads.hold(1, 7, false); });
      await gameFramesLater(t.page, 40);
      const counts = await shared(t.page);
      assert.equal(counts['VSPlayerHand.JudgeCountP'], 1, 'a held button pressed more than once');
      assert.equal(counts['VSEnemyHand.JudgeCountE'], 1, 'a held trigger pressed more than once');
      assert.equal((await ask(t.page, 'object ModalPanel')).object.active, false);
      await t.page.evaluate(() => window.fakePads.unplug(1));
      await waitForState(t.page, (s) => !s['VSMain.startFlag'], 'the pause');
      assert.equal((await ask(t.page, 'object ModalPanel')).object.active, true);
      await screenshot(t.page, path.join(t.out, 'game-pad-unplugged.png'));
    },
  },
  {
    name: 'vibration: on a phone a story bout vibrates for each hit on the player\'s fighter and once for the fall',
    async run(t) {
      await withVibration(t.context, true);
      await t.open({ seed: 3, store: 'memory', lang: 'en' });
      assert.equal((await ask(t.page, 'web')).canVibrate, true);
      await loadScene(t.page, 'Main');
      await waitForState(t.page, (s) => s['Main.startFlag'], 'the fight to begin', 15000);
      // The player attacks now and then into the computer's fight until a
      // fighter falls (a press while the hand is busy is refused).
      let fallen = false;
      for (let i = 0; i < 30 && !fallen; i++) {
        await ask(t.page, 'tap PlayerHand.PushAtkBtn');
        await ask(t.page, 'frames 45');
        for (const hand of ['Phand', 'Ehand']) fallen ||= (await ask(t.page, `object ${hand}`)).object.hand.toppled;
      }
      assert.ok(fallen, 'nobody fell');
      const felt = await t.page.evaluate(() => window.vibrations);
      assert.ok(felt.includes(35), `no hit was felt: ${felt}`);
      assert.deepEqual(felt.filter((ms) => ms !== 35), [170], `hits and one fall: ${felt}`);
    },
  },
  {
    name: 'vibration: a phone browser without the Vibration API (iOS Safari) cannot vibrate',
    async run(t) {
      await withVibration(t.context, false);
      await t.open({ seed: 3, store: 'memory', lang: 'en' });
      assert.equal(await t.page.evaluate(() => typeof navigator.vibrate), 'undefined');
      assert.equal((await ask(t.page, 'web')).canVibrate, false);
    },
  },
  {
    name: 'rumble: each gamepad of the page feels its own player\'s fighter in the two-player match; a page with a mouse is no phone',
    context: { viewport: { width: 450, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    async run(t) {
      await withVibration(t.context, true);
      // The page's Gamepad API, faked: standard pads with a dual-rumble
      // actuator each, plugged in one after the other.
      await t.context.addInitScript(() => {
        const pads = [];
        window.fakePads = {
          effects: [],
          plug() {
            const index = pads.length;
            const p = {
              id: `Test pad ${index}`, index, connected: true, mapping: 'standard', timestamp: 1, axes: [0, 0, 0, 0],
              buttons: Array.from({ length: 17 }, () => ({ pressed: false, touched: false, value: 0 })),
              vibrationActuator: {
                type: 'dual-rumble',
                effects: ['dual-rumble'],
                playEffect(type, params) {
                  window.fakePads.effects.push({ pad: index, type, ...params });
                  return Promise.resolve('complete');
                },
                reset: () => Promise.resolve('complete'),
              },
            };
            pads.push(p);
            const e = new Event('gamepadconnected');
            Object.defineProperty(e, 'gamepad', { value: p });
            window.dispatchEvent(e);
          },
        };
        Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => pads.slice() });
      });
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      assert.equal((await ask(t.page, 'web')).canVibrate, false, 'the Vibration API alone is no motor here');
      await t.page.evaluate(() => { window.fakePads.plug(); window.fakePads.plug(); });
      await gameFramesLater(t.page, 2);
      assert.equal((await ask(t.page, 'web')).canVibrate, true);
      // The bout's last round: the scene stays for the whole fall.
      for (const line of ['set VSMain.player1Point 2', 'set VSMain.player2Point 2']) {
        assert.equal((await ask(t.page, line)).ok, true, line);
      }
      await loadScene(t.page, 'VSMode');
      await waitForState(t.page, (s) => s['VSMain.startFlag'], 'the fight to begin', 15000);
      const effects = () => t.page.evaluate(() => window.fakePads.effects);
      // Player 2 swings into player 1's guard: both fighters are pushed.
      assert.equal((await ask(t.page, 'tap VSEnemyHand.PushAtkBtn')).ok, true);
      await ask(t.page, 'frames 40');
      const hits = await effects();
      assert.deepEqual(hits.map((e) => [e.pad, e.type, e.duration]).sort(),
        [[0, 'dual-rumble', 35], [1, 'dual-rumble', 35]], JSON.stringify(hits));
      assert.ok(hits.every((e) => e.weakMagnitude > e.strongMagnitude), 'a hit is light');
      // Player 1 pushes player 2 over: only player 2's pad feels the fall.
      let fallen = false;
      for (let i = 0; i < 60 && !fallen; i++) {
        await ask(t.page, 'tap VSPlayerHand.PushAtkBtn');
        await ask(t.page, 'frames 20');
        fallen = (await ask(t.page, 'object Ehand')).object.hand.toppled;
      }
      assert.ok(fallen, 'player 2 never fell');
      const falls = (await effects()).filter((e) => e.duration !== 35);
      assert.deepEqual(falls.map((e) => [e.pad, e.duration]), [[1, 170]], JSON.stringify(falls));
      assert.ok(falls[0].strongMagnitude > falls[0].weakMagnitude, 'a fall is heavy');
      assert.deepEqual(await t.page.evaluate(() => window.vibrations), [], 'a page with a mouse is not a phone');
    },
  },
  {
    name: 'on a phone with a notch the fight buttons, the timer and the pause button keep clear of it',
    async run(t) {
      const cdp = await t.cdp();
      const insets = { top: 47, left: 0, bottom: 34, right: 0 };
      try {
        await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets });
      } catch (e) {
        return t.skip(`this Chromium cannot emulate safe-area insets (${e.message.split('\n')[0]})`);
      }
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await loadScene(t.page, 'Main');
      await quietFight(t.page);
      const fit = canvasFit(await canvasBox(t.page));
      const vh = PHONE.viewport.height;
      for (const name of ['AtkBtn', 'AvoidBtn', 'CountWrap', 'PauseBtn']) {
        const o = (await ask(t.page, `object ${name}`)).object;
        const [, y] = await canvasPoint(t.page, name);
        const half = { AtkBtn: 100, AvoidBtn: 100, CountWrap: 58, PauseBtn: 45 }[name];
        const top = fit.y + (y - half) * fit.scale, bottom = fit.y + (y + half) * fit.scale;
        assert.ok(top >= insets.top - 0.5 && bottom <= vh - insets.bottom + 0.5,
          `${name} at ${top.toFixed(1)}..${bottom.toFixed(1)} of ${vh} (${JSON.stringify(o.position)})`);
      }
      // Touches follow the same placement.
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'AtkBtn')));
      await waitForState(t.page, (s) => s['PlayerHand.JudgeCountP'] === 1, 'the attack');
      await screenshot(t.page, path.join(t.out, 'game-notch.png'));
    },
  },
  {
    // The phone lies between the two players and is turned to landscape: the
    // match turns back with it, so that each player's buttons are where they
    // were on the phone's body, and the page's banner slot turns with it.
    name: 'a phone turned to landscape either way: the two-player match turns with it, each player\'s buttons at their own edge, and a tap on player 1\'s Attack is player 1\'s',
    context: { viewport: { width: 844, height: 390 } },
    async run(t) {
      // A notch where the phone's top went (on the left, turned counter-
      // clockwise), a home bar below, where the browser can say so.
      const cdp = await t.cdp();
      let insets = { top: 0, left: 0, bottom: 0, right: 0 };
      const notch = async (side) => {
        const wanted = { top: 0, left: 0, bottom: 21, right: 0, [side]: 47 };
        try {
          await cdp.send('Emulation.setSafeAreaInsetsOverride', { insets: wanted });
          insets = wanted;
        } catch { /* this Chromium cannot: no insets */ }
      };
      await notch('left');
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.equal(await t.page.evaluate(() => Module.canvasTurn), 0, 'the title stays upright');
      await loadScene(t.page, 'VSMode');
      await waitForState(t.page, (s) => s['VSMain.startFlag'], 'the fight to begin', 15000);

      // Boxes on the page, in CSS pixels, from the game's own rects (canvas pixels).
      const css = async (r) => {
        const ratio = await t.page.evaluate(() => Module.canvas.width) / (await canvasBox(t.page)).width;
        return { x: r[0] / ratio, y: r[1] / ratio, w: r[2] / ratio, h: r[3] / ratio };
      };
      const rectOf = async (name) => css((await ask(t.page, `object ${name}`)).object.rect);
      const tapAt = async (name) => {
        const r = await rectOf(name);
        await t.page.touchscreen.tap(r.x + r.w / 2, r.y + r.h / 2);
      };
      const vw = 844, vh = 390;
      const checkTurned = async (left, shotName) => {
        await t.page.waitForFunction((turn) => Module.canvasTurn === turn, left ? -90 : 90);
        await gameFramesLater(t.page, 2);
        // Player 1 sits along the picture's right edge: turned left, the
        // screen's top; their Attack toward the picture's top, the screen's left.
        const quarter = {
          P1AtkBtn: left ? ['left', 'top'] : ['right', 'bottom'],
          P1AvoidBtn: left ? ['right', 'top'] : ['left', 'bottom'],
          P2AtkBtn: left ? ['right', 'bottom'] : ['left', 'top'],
          P2AvoidBtn: left ? ['left', 'bottom'] : ['right', 'top'],
        };
        for (const [name, [side, edge]] of Object.entries(quarter)) {
          const r = await rectOf(name);
          const where = `${name} at ${r.x.toFixed(1)},${r.y.toFixed(1)} ${r.w.toFixed(1)}x${r.h.toFixed(1)}`;
          assert.ok(r.x >= insets.left - 0.5 && r.y >= insets.top - 0.5 && r.x + r.w <= vw - insets.right + 0.5 &&
            r.y + r.h <= vh - insets.bottom + 0.5, `${where}: not in the safe area ${JSON.stringify(insets)}`);
          assert.ok(side === 'left' ? r.x + r.w < vw / 2 : r.x > vw / 2, `${where}: not on the ${side}`);
          assert.ok(edge === 'top' ? r.y + r.h < vh / 2 : r.y > vh / 2, `${where}: not at the ${edge}`);
          assert.ok(Math.abs(r.w - r.h) < 1 && r.w > 80, `${where}: a fingertip button, square`);
        }
        // The banner the game keeps room for lies along the picture's
        // bottom: the screen's right edge turned left, its left edge turned
        // right; the page's slot lies there, turned.
        const ads = (await ask(t.page, 'ads')).ads;
        assert.ok(ads.bannerRect, JSON.stringify(ads));
        const kept = await css(ads.bannerRect);
        const slot = await t.page.evaluate(() => {
          const b = document.getElementById('topple-banner');
          const hidden = b.hidden;
          b.hidden = false;
          const r = b.getBoundingClientRect();
          b.hidden = hidden;
          return { x: r.x, y: r.y, w: r.width, h: r.height };
        });
        assert.ok(Math.abs(kept.x - (left ? vw - insets.right - kept.w : insets.left)) < 1 && kept.h > kept.w,
          `banner at ${JSON.stringify(kept)}`);
        for (const k of ['x', 'y', 'w', 'h']) {
          assert.ok(Math.abs(slot[k] - kept[k]) <= 1.5, `the page's slot ${JSON.stringify(slot)}, the game's ${JSON.stringify(kept)}`);
        }
        await gameFramesLater(t.page, 60);  // the timer and the win marks are up
        // Straight from the browser: Playwright's own screenshot would put
        // its viewport back for the picture.
        const { data } = await cdp.send('Page.captureScreenshot', { format: 'png' });
        mkdirSync(t.out, { recursive: true });
        writeFileSync(path.join(t.out, shotName), Buffer.from(data, 'base64'));
        assert.equal(await t.page.evaluate(() => Module.canvasTurn), left ? -90 : 90, 'still turned');
      };

      // Headless Chromium's phone in landscape says 90: turned counter-
      // clockwise, the phone's top on the left, and the picture's top goes
      // there too.
      assert.equal(await t.page.evaluate(() => Module.orientation.angle), 90);
      await checkTurned(true, 'game-vs-landscape.png');
      // Touches follow the turn: player 1's Attack presses player 1's attack.
      await tapAt('P1AtkBtn');
      await waitForState(t.page, (s) => s['VSPlayerHand.JudgeCountP'] === 1, 'player 1\'s attack');
      await gameFramesLater(t.page, 10);
      let counts = await shared(t.page);
      assert.equal(counts['VSPlayerHand.JudgeCountP'], 1, 'a tap pressed more than once');
      assert.equal(counts['VSEnemyHand.JudgeCountE'], 0, 'player 2 pressed');
      // Player 2 may be recoiling from that attack: dodge once free.
      await waitForHand(t.page, 'Ehand', (h) => !h.doing && !h.damaging, 'player 2 to be free');
      await tapAt('P2AvoidBtn');
      await waitForState(t.page, (s) => s['VSEnemyHand.JudgeCountE'] === 1, 'player 2\'s dodge');
      assert.equal((await shared(t.page))['VSPlayerHand.JudgeCountP'], 1);

      // Back to portrait: the match stands upright again, its buttons where they were.
      await t.page.setViewportSize({ width: 390, height: 844 });
      await t.page.waitForFunction(() => Module.canvasTurn === 0);
      await gameFramesLater(t.page, 2);
      const upright = await rectOf('P1AtkBtn');
      assert.ok(upright.x > 390 / 2 && upright.y + upright.h < 844 / 2, `P1AtkBtn upright at ${JSON.stringify(upright)}`);
      await screenshot(t.page, path.join(t.out, 'game-vs-portrait.png'));

      // Turned clockwise (270), the phone's top on the right: so is the
      // picture's, and so is the notch.
      if (insets.left) await notch('right');
      await cdp.send('Emulation.setDeviceMetricsOverride', {
        width: vw, height: vh, deviceScaleFactor: 2, mobile: true,
        screenOrientation: { type: 'landscapeSecondary', angle: 270 },
      });
      await checkTurned(false, 'game-vs-landscape-270.png');
      await waitForHand(t.page, 'Phand', (h) => !h.doing && !h.damaging, 'player 1 to be free');
      await tapAt('P1AtkBtn');
      await waitForState(t.page, (s) => s['VSPlayerHand.JudgeCountP'] === 2, 'player 1\'s second attack');
      assert.equal((await shared(t.page))['VSEnemyHand.JudgeCountE'], 1, 'player 2 pressed');
    },
  },
  {
    name: "a phone's finger opens the settings from the title's gear: no controls row, motion not reduced, in both languages",
    async run(t) {
      for (const lang of ['en', 'ja']) {
        await t.open({ seed: 1, store: 'memory', lang });
        await waitForScene(t.page, 'Title');
        await tapCanvas(t.page, ...(await canvasPoint(t.page, 'SettingsBtn')));
        await waitForObject(t.page, 'SettingsModal', (o) => o.active, 'the settings');
        assert.equal((await ask(t.page, 'object SoundRow')).object.active, true);
        assert.equal((await ask(t.page, 'object ControlsRow')).object.active, false, 'no keys to bind in the touch layout');
        assert.equal(await switchOf(t.page, 'ReduceMotionRow'), 'settings_switch_off');
        await t.page.waitForTimeout(300);  // the dimming cover and the panel settled
        await screenshot(t.page, path.join(t.out, `game-settings-${lang}.png`));
      }
    },
  },
  {
    name: 'a browser that asks for reduced motion has Reduce motion on until the player turns it off',
    context: { reducedMotion: 'reduce' },
    async run(t) {
      await t.open({ seed: 1, lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.equal((await ask(t.page, 'tap SettingsBtn')).ok, true);
      await ask(t.page, 'frames 2');
      assert.equal(await switchOf(t.page, 'ReduceMotionRow'), 'settings_switch_on');
      assert.equal((await storeValues(t.page)).REDUCEMOTION, undefined, 'the default, not a stored choice');
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'ReduceMotionRow')));
      await waitForObject(t.page, 'ReduceMotionRow', () => true, 'the row');
      await t.page.waitForFunction(() => JSON.parse(Module.ccall('topple_command', 'string', ['string'], ['store']))
        .store.REDUCEMOTION === 0);
      await t.open({ seed: 1, lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.equal((await ask(t.page, 'tap SettingsBtn')).ok, true);
      await ask(t.page, 'frames 2');
      assert.equal(await switchOf(t.page, 'ReduceMotionRow'), 'settings_switch_off', "the player's choice over the browser's");
    },
  },
  {
    name: 'a setting switched in the settings survives a reload of the page',
    async run(t) {
      await t.open({ seed: 1, lang: 'en' });
      await waitForScene(t.page, 'Title');
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'SettingsBtn')));
      await waitForObject(t.page, 'SettingsModal', (o) => o.active, 'the settings');
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'MusicRow')));
      await t.page.waitForFunction(() => JSON.parse(Module.ccall('topple_command', 'string', ['string'], ['audio']))
        .musicVolume === 0);
      assert.match(await t.page.evaluate(() => localStorage.getItem('topple-store') ?? ''), /"MUSICFLAG": 0/, 'saved at once');
      await t.page.reload({ waitUntil: 'load' });
      await t.page.waitForFunction(() => window.toppleReady === true, null, { timeout: 15000 });
      await waitForScene(t.page, 'Title');
      const audio = await ask(t.page, 'audio');
      assert.equal(audio.musicVolume, 0, 'the music stays off');
      assert.equal(audio.effectsVolume, 1);
      assert.deepEqual(audio.music, ['HomeBGM'], 'the title still plays its music, unheard');
      assert.equal((await ask(t.page, 'tap SettingsBtn')).ok, true);
      await ask(t.page, 'frames 2');
      assert.equal(await switchOf(t.page, 'MusicRow'), 'settings_switch_off');
    },
  },
  {
    name: 'a page with a mouse and no touch opens the controls panel from the settings',
    context: { viewport: { width: 450, height: 800 }, deviceScaleFactor: 1, isMobile: false, hasTouch: false },
    async run(t) {
      await t.open({ seed: 1, store: 'memory', lang: 'en' });
      await waitForScene(t.page, 'Title');
      assert.equal((await ask(t.page, 'tap SettingsBtn')).ok, true);
      await ask(t.page, 'frames 2');
      assert.equal((await ask(t.page, 'object ControlsRow')).object.active, true);
      await screenshot(t.page, path.join(t.out, 'game-settings-desktop.png'));
      assert.equal((await ask(t.page, 'tap ControlsRow')).ok, true);
      await ask(t.page, 'frames 2');
      assert.equal((await ask(t.page, 'object ControlsModal')).object.active, true);
      await screenshot(t.page, path.join(t.out, 'game-controls.png'));
    },
  },
  {
    name: 'Japanese from the language option',
    async run(t) {
      await t.open({ seed: 2, store: 'memory', lang: 'ja' });
      await loadScene(t.page, 'Hub');
      assert.equal((await ask(t.page, 'object StageText')).object.text, 'ステージ 1');
      await screenshot(t.page, path.join(t.out, 'game-hub-ja.png'));
      await waitForScene(t.page, 'Main');
      const texts = (await ask(t.page, 'texts')).texts.map((x) => x.text);
      assert.ok(texts.includes('攻撃') && texts.includes('回避'), JSON.stringify(texts));
      await screenshot(t.page, path.join(t.out, 'game-ja.png'));
    },
  },
  {
    name: 'the extra stage won, in Japanese: the winner raises its glove, every stage is cleared, the fireworks go up above the rectangle ad',
    async run(t) {
      await t.open({ seed: 3, store: 'memory', lang: 'ja' });
      for (const line of ['set Main.stageCount 8', 'set Main.player1Point 1', 'set Main.roundCount 1',
        'set EnemyHand.Difficulty 1', 'load Main']) assert.ok((await ask(t.page, line)).ok, line);
      await quietFight(t.page);
      // The human pushes the computer over (a swing under way refuses a press).
      for (let i = 0; i < 40 && !(await ask(t.page, 'object P1WinnerText')).object.active; i++) {
        await ask(t.page, 'tap PlayerHand.PushAtkBtn');
        await ask(t.page, 'frames 15');
      }
      assert.equal((await ask(t.page, 'object P1WinnerText')).object.active, true, 'the round won');
      await ask(t.page, 'frames 40');
      const body = (await ask(t.page, 'object PBody')).object;
      await screenshot(t.page, path.join(t.out, 'game-victory-pose-ja.png'));
      await ask(t.page, 'frames 240');  // the bout's result, the rectangle ad
      const line = (await ask(t.page, 'object AllClearText')).object;
      assert.equal(line.active, true);
      assert.equal(line.text, '全ステージクリア！');
      const ads = (await ask(t.page, 'ads')).ads;
      assert.ok(ads.mrecRect, JSON.stringify(ads));
      const [lx, ly, lw, lh] = line.rect, [mx, my, mw, mh] = ads.mrecRect;
      assert.ok(ly + lh <= my && lx < mx + mw && mx < lx + lw, `the line ${line.rect} above the ad ${ads.mrecRect}`);
      assert.equal((await ask(t.page, 'object PBody')).object.angle, body.angle, 'the rig keeps its own angle');
      await screenshot(t.page, path.join(t.out, 'game-extra-stage-ja.png'));
    },
  },
  {
    name: 'hiding the page pauses the match and keeps the store in local storage',
    async run(t) {
      await t.open({ seed: 3 });
      await loadScene(t.page, 'Main');
      await quietFight(t.page);  // no fall can end the fight before the page hides
      assert.equal((await ask(t.page, 'store-set COIN 1234')).ok, true);
      await setHidden(t.page, true);
      await waitForState(t.page, (s) => !s['Main.startFlag'], 'the pause');
      assert.equal((await ask(t.page, 'object ModalPanel')).object.active, true);
      assert.match(await t.page.evaluate(() => localStorage.getItem('topple-store') ?? ''), /"COIN": 1234/);
      await setHidden(t.page, false);
      await t.open({ seed: 3 });
      assert.equal((await ask(t.page, 'store')).store.COIN, 1234);
    },
  },
  {
    name: 'a browser that refuses storage still plays',
    async run(t) {
      await t.context.addInitScript(() => {
        const refuse = () => { throw new DOMException('refused', 'SecurityError'); };
        Object.defineProperty(window, 'localStorage', { configurable: true, get: refuse });
      });
      await t.open({ seed: 4 });
      await loadScene(t.page, 'Main');
      await quietFight(t.page);
      await tapCanvas(t.page, ...(await canvasPoint(t.page, 'AtkBtn')));
      await waitForState(t.page, (s) => s['PlayerHand.JudgeCountP'] === 1, 'the attack');
      await gameFramesLater(t.page, 10);
      assert.equal((await shared(t.page))['PlayerHand.JudgeCountP'], 1, 'a tap pressed more than once');
      assert.deepEqual((await ask(t.page, 'store-set COIN 5')).ok, true, 'the store still answers in memory');
      for (const attempt of [1, 2]) {
        const a = await ask(t.page, 'save');
        assert.equal(a.saved, false, `save ${attempt} is reported as kept: ${JSON.stringify(a)}`);
      }
    },
  },
  {
    name: 'a browser that will not keep more says so at every save',
    async run(t) {
      await t.context.addInitScript(() => {
        Storage.prototype.setItem = () => { throw new DOMException('full', 'QuotaExceededError'); };
      });
      await t.open({ seed: 4 });
      assert.equal((await ask(t.page, 'store-set COIN 5')).ok, true);
      for (const attempt of [1, 2, 3]) {
        const a = await ask(t.page, 'save');
        assert.equal(a.ok, false, `save ${attempt}: ${JSON.stringify(a)}`);
        assert.equal(a.saved, false, `save ${attempt}: ${JSON.stringify(a)}`);
        assert.match(a.error, /refused/);
      }
    },
  },
  {
    name: 'progress the game cannot read stays as it was, every code unit, and the game saves beside it',
    async run(t) {
      const KiB = 1024, MiB = 1024 * KiB;
      // `stored` is what lies under topple-store (a text, or [text, times] for a long one);
      // `room` the characters storage has left once it is in; `refused`: not even the
      // fresh key fits, so saves fail and the player is told.
      const rows = [
        { what: 'a NUL', stored: 'not progress\u0000 and what follows the NUL' },
        { what: 'a store up to a NUL', stored: '{"topple-store": 1, "values": {"COIN": 7}}\u0000 and what follows the NUL' },
        { what: 'lone surrogates', stored: 'not progress: \uD83D alone, \uDE00 alone, \uD83D\uDE00 a pair' },
        { what: 'an earlier copy aside', stored: 'not progress at all', also: { 'topple-store.unreadable': 'an earlier copy' } },
        { what: '4 MiB', stored: ['x', 4 * MiB] },
        { what: 'storage nearly full', stored: ['y', 64 * KiB], room: 4 * KiB },
        { what: 'storage full', stored: 'not progress at all', room: 8, refused: true },
      ];
      const prepare = (row) => {
        const text = (s) => (typeof s === 'string' ? s : s[0].repeat(s[1]));
        localStorage.clear();
        localStorage.setItem('topple-store', text(row.stored));
        for (const [k, v] of Object.entries(row.also ?? {})) localStorage.setItem(k, v);
        if (row.room === undefined) return;
        // Filler keys take all but `room`: a reserve is held while they fill, then let go.
        localStorage.setItem('reserve', 'r'.repeat(row.room));
        for (let size = 1 << 20, n = 0; size >= 1;) {
          try {
            localStorage.setItem(`filler-${n}`, 'f'.repeat(size));
            n++;
          } catch {
            size >>= 1;
          }
        }
        localStorage.removeItem('reserve');
      };
      // Every key but the fillers, long values as their length and whether they are as stored.
      const kept = (row) => {
        const text = (s) => (typeof s === 'string' ? s : s[0].repeat(s[1]));
        const out = {};
        for (let i = 0; i < localStorage.length; i++) {
          const k = localStorage.key(i);
          if (!k.startsWith('filler-')) out[k] = localStorage.getItem(k);
        }
        const stored = text(row.stored);
        out['topple-store'] = out['topple-store'] === stored ? 'as stored' : out['topple-store']?.slice(0, 200);
        return out;
      };
      for (const row of rows) {
        await t.page.goto(new URL('settings.json', t.url).href);  // the site's origin, no game
        await t.page.evaluate(prepare, row);
        await t.open({ seed: 5 });
        await waitForScene(t.page, 'Title');
        // A save point of the game: the review request, shown and saved as the title starts.
        for (const line of ['store-set COIN 4321', 'store-set TOTALSTAGE 10', 'load Title', 'frames 1'])
          assert.equal((await ask(t.page, line)).ok, true, `${row.what}: ${line}`);
        const notice = await ask(t.page, 'object SaveNoticePanel');
        assert.equal(notice.ok && notice.object.active, !!row.refused, `${row.what}: the save notice`);
        const saved = await ask(t.page, 'save');
        assert.equal(saved.saved, !row.refused, `${row.what}: ${JSON.stringify(saved)}`);
        // The new progress goes to a fresh key, and a small key of the store's names it.
        const expected = { 'topple-store': 'as stored', ...(row.also ?? {}) };
        if (!row.refused) Object.assign(expected, { 'topple-store.in-use': 'topple-store.progress-1', 'topple-store.progress-1': 'progress' });
        for (const when of ['after the save', 'at the next start']) {
          const keys = await t.page.evaluate(kept, row);
          if (!row.refused) {
            assert.match(keys['topple-store.progress-1'] ?? '', /"COIN": 4321/, `${row.what}, ${when}: ${JSON.stringify(keys)}`);
            keys['topple-store.progress-1'] = 'progress';
          }
          assert.deepEqual(keys, expected, `${row.what}, ${when}`);
          if (when === 'after the save') await t.open({ seed: 5 });
        }
        assert.equal((await storeValues(t.page)).COIN, row.refused ? undefined : 4321, `${row.what}: the progress loaded`);
      }
    },
  },
  {
    name: 'portal ads: a viewed rewarded break pays the reward, a dismissed one pays nothing',
    async run(t) {
      await withFakeAdApi(t);
      await t.open({ seed: 6, store: 'memory' });
      assert.equal((await ask(t.page, 'web')).ads, 'portal');
      let fake = await fakeAds(t.page);
      assert.equal(fake.configs.length, 1);
      assert.equal(fake.configs[0].preloadAdBreaks, 'on');
      await waitForAds(t.page, (a) => a.rewarded.state === 'ready', 'the video to be ready');
      fake = await fakeAds(t.page);
      assert.deepEqual(fake.breaks.map((b) => [b.type, b.name]), [['reward', 'rewarded']],
        'only the video is asked for before an interstitial is shown');

      for (const how of ['dismissed', 'viewed']) {
        const before = (await fakeAds(t.page)).breaks.length;
        assert.equal((await ask(t.page, 'ad-show rewarded')).asked, true, how);
        await waitForAdOnScreen(t.page, 'reward');
        await waitForAds(t.page, (a) => a.onScreen === 'rewarded', `the ${how} video on screen`);
        await finishAd(t.page, how);
        // Closed: the facade asks for the next video, which the fake fills.
        const after = await waitForAds(t.page, (a) => a.onScreen === null && a.rewarded.state === 'ready' &&
          a.rewardsPaid === (how === 'viewed' ? 1 : 0), `the ${how} video to close`);
        assert.equal(after.rewarded.retryAttempt, 0);
        fake = await fakeAds(t.page);
        assert.equal(fake.breaks[before - 1].status, how);
        assert.equal(fake.breaks.length, before + 1, 'one new break for the next video');
      }
      await gameFramesLater(t.page, 30);
      assert.equal((await adsState(t.page)).rewardsPaid, 1, 'the viewed video paid once, the dismissed one nothing');
    },
  },
  {
    name: 'portal ads: beforeAd and afterAd pause and resume the game and its sound; an interstitial is a next break',
    async run(t) {
      await withFakeAdApi(t);
      await t.open({ seed: 7, store: 'memory' });
      await loadScene(t.page, 'Main');
      await quietFight(t.page);
      assert.equal((await ask(t.page, 'web')).soundPaused, false);
      assert.equal((await adsState(t.page)).interstitial.state, 'ready', 'ready once adConfig was called');
      assert.equal((await ask(t.page, 'ad-show interstitial')).asked, true);
      await waitForAdOnScreen(t.page, 'next');
      assert.deepEqual((await fakeAds(t.page)).breaks.filter((b) => b.type === 'next').map((b) => b.name),
        ['interstitial']);
      // Covered: the pause notice opens the pause panel, no game frame runs, no sound.
      await waitForState(t.page, (s) => !s['Main.startFlag'], 'the pause');
      assert.equal((await ask(t.page, 'object ModalPanel')).object.active, true);
      assert.equal((await adsState(t.page)).onScreen, 'interstitial');
      assert.equal((await ask(t.page, 'web')).soundPaused, true);
      const frame = await gameFrame(t.page);
      await animationFrames(t.page, 10);
      assert.equal(await gameFrame(t.page), frame, 'game frames ran under the ad');
      // Ended: frames run again, the sound plays, the player resumes from the panel.
      await finishAd(t.page, 'viewed');
      await gameFramesLater(t.page, 5);
      assert.equal((await ask(t.page, 'web')).soundPaused, false);
      const a = await waitForAds(t.page, (x) => x.onScreen === null && x.interstitial.state === 'ready',
        'the interstitial to be ready again');
      assert.equal(a.interstitial.retryAttempt, 0);
      assert.equal((await ask(t.page, 'tap PushReStartBtn')).ok, true);
      await waitForState(t.page, (s) => s['Main.startFlag'], 'the fight to go on');
    },
  },
  {
    name: 'portal ads: a break that shows nothing is a failure and the facade retries',
    async run(t) {
      await withFakeAdApi(t, { reward: 'noAdPreloaded', next: 'frequencyCapped' });
      await t.open({ seed: 8, store: 'memory' });
      let a = await waitForAds(t.page, (x) => x.rewarded.retryAttempt >= 1, 'the failed video load');
      assert.equal(a.rewarded.state, 'loading');
      let fake = await fakeAds(t.page);
      assert.equal(fake.breaks[0].status, 'noAdPreloaded');
      // The retry comes after 2 s of game time; let it fill.
      await setFakeAds(t.page, { reward: 'fill' });
      a = await waitForAds(t.page, (x) => x.rewarded.state === 'ready', 'the retried video');
      assert.equal(a.rewarded.retryAttempt, 0);
      fake = await fakeAds(t.page);
      assert.ok(fake.breaks.filter((b) => b.type === 'reward').length >= 2, JSON.stringify(fake.breaks));

      // An interstitial break the portal caps shows nothing, never covers the game,
      // and the next one is ready at once.
      await loadScene(t.page, 'Main');
      await quietFight(t.page);
      assert.equal((await ask(t.page, 'ad-show interstitial')).asked, true);
      await t.page.waitForFunction(() => window.fakeAds.breaks.some((b) => b.type === 'next' && b.state === 'done'));
      a = await waitForAds(t.page, (x) => x.interstitial.state === 'ready', 'the interstitial again');
      assert.equal(a.onScreen, null);
      assert.equal((await shared(t.page))['Main.startFlag'], true, 'the game was paused for nothing');
      assert.equal((await ask(t.page, 'web')).soundPaused, false);
    },
  },
  {
    name: 'portal ads: the banner and rectangle slots of the page are shown and hidden by the game',
    async run(t) {
      await withFakeAdApi(t);
      await t.open({ seed: 9, store: 'memory' });
      // A round shows the banner; the rectangle waits for a result screen.
      await waitForAds(t.page, (x) => x.banner === 'shown', 'the banner');
      assert.deepEqual(await slotsShown(t.page), { banner: true, mrec: false });
      assert.equal((await ask(t.page, 'ad-show mrec')).ok, true);
      assert.equal((await ask(t.page, 'ad-hide banner')).ok, true);
      assert.deepEqual(await slotsShown(t.page), { banner: false, mrec: true });
      const box = await t.page.locator('#topple-mrec').boundingBox();
      const canvas = await canvasBox(t.page);
      assert.ok(Math.abs(box.x + box.width / 2 - (canvas.x + canvas.width / 2)) <= 1, 'the rectangle is centred');
      assert.deepEqual([box.width, box.height], [300, 250]);
      assert.equal((await ask(t.page, 'ad-hide mrec')).ok, true);
      assert.equal((await ask(t.page, 'ad-show banner')).ok, true);
      assert.deepEqual(await slotsShown(t.page), { banner: true, mrec: false });
      const banner = await t.page.locator('#topple-banner').boundingBox();
      assert.ok(Math.abs(banner.y + banner.height - (canvas.y + canvas.height)) <= 1, 'the banner sits at the bottom');
      await screenshot(t.page, path.join(t.out, 'game-portal-slots.png'));
    },
  },
  {
    name: 'without the Ad Placement API the simulated network serves and the page slots stay empty',
    async run(t) {
      await t.open({ seed: 10, store: 'memory' });
      assert.equal((await ask(t.page, 'web')).ads, 'simulated');
      await waitForAds(t.page, (x) => x.banner === 'shown' && x.rewarded.state === 'ready', 'the simulated ads');
      assert.deepEqual(await slotsShown(t.page), { banner: false, mrec: false });
      assert.equal((await ask(t.page, 'ad-show rewarded')).asked, true);
      assert.equal((await adsState(t.page)).onScreen, 'rewarded');
      assert.equal((await ask(t.page, 'ad-reward')).ok, true);
      await waitForAds(t.page, (x) => x.rewardsPaid === 1, 'the simulated reward');
    },
  },  {
    name: "promotion: the site's settings.json names the promotion server and the title shows its panel, in both languages",
    async run(t) {
      const server = await startPromotionServer();
      try {
        await withTutorialDone(t);
        await withSiteSettings(t, JSON.stringify({ promotionBaseUrl: server.url }));
        // The fetches carry no credentials, even where the browser holds some.
        await t.context.addCookies([{ name: 'player', value: 'secret', url: server.url }]);
        // On a slow machine the browser has reported the picture's request as
        // aborted after the panel had shown it; that the picture arrived, once,
        // and is drawn is what the checks below hold.
        t.page.allowFailuresFrom(new URL('/pictures/', server.url).href);
        for (const [lang, doc] of [['en', PROMOTION_DOC], ['ja', `${PROMOTION_DOC}?lang=ja`]]) {
          server.requests.length = 0;
          await t.open({ seed: 11, lang });
          const p = await waitForPromotion(t.page, (x) => x.state === 'shown' || x.state === 'done', 'the panel');
          assert.equal(p.state, 'shown', p.failure);
          assert.deepEqual(server.requests.map((r) => r.url), [doc, '/pictures/zorbel.png']);
          assert.deepEqual(server.requests.map((r) => r.cookie), [null, null], 'a cookie went with a fetch');
          assert.equal((await ask(t.page, 'object MyAppAdPanel')).object.active, true);
          assert.equal((await ask(t.page, 'object RawImg')).object.active, true);
          await gameFramesLater(t.page, 3);
          const shot = await screenshot(t.page, path.join(t.out, `game-title-promotion-${lang}.png`));
          // The picture is drawn where RawImg is: its pale disc, undimmed.
          const [x, y] = await canvasPoint(t.page, 'RawImg');
          assert.ok(sameColour(shot.canvasPixel(x, y - 30), [250, 236, 200], 12), `picture ${shot.canvasPixel(x, y - 30)}`);
          // Closed: gone for the rest of this run of the game, with no new request.
          await tapCanvas(t.page, ...(await canvasPoint(t.page, 'MyAppAdCloseBtn')));
          await waitForPromotion(t.page, (x) => x.state === 'done', 'the panel to close');
          assert.equal((await ask(t.page, 'object MyAppAdPanel')).object.active, false);
          await loadScene(t.page, 'Title');
          await gameFramesLater(t.page, 10);
          assert.equal(server.requests.length, 2, 'the closed panel was asked for again');
        }
      } finally {
        await server.close();
      }
    },
  },
  {
    name: "promotion: a large picture's pixels are read in a worker of the page's and drawn from the level of the panel's size; without OffscreenCanvas the page reads them itself",
    async run(t) {
      const server = await startPromotionServer();
      try {
        await withTutorialDone(t);
        await withSiteSettings(t, JSON.stringify({ promotionBaseUrl: server.url }));
        t.page.allowFailuresFrom(new URL('/pictures/', server.url).href);
        server.picture = 'stripes';
        for (const inWorker of [true, false]) {
          if (!inWorker) await t.context.addInitScript(() => { delete window.OffscreenCanvas; });
          await t.open({ seed: 13 });
          const p = await waitForPromotion(t.page, (x) => x.state === 'shown' || x.state === 'done', 'the panel');
          assert.equal(p.state, 'shown', p.failure);
          assert.equal(await t.page.evaluate(() => Boolean(Module.topplePictureReader)), inWorker);
          assert.equal((await ask(t.page, 'object RawImg')).object.active, true);
          if (!inWorker) break;
          // Shown at some 650 pixels of the phone's screen: from the
          // 768x768 level, where every pixel is the stripes' grey. Taken
          // from the whole picture the screen's pixels would be anything
          // from black to white.
          await gameFramesLater(t.page, 3);
          const shot = await screenshot(t.page, path.join(t.out, 'game-title-promotion-stripes.png'));
          const [x, y] = await canvasPoint(t.page, 'RawImg');
          for (let dy = -40; dy <= 40; dy += 8) {
            for (let dx = -40; dx <= 40; dx += 8) {
              const c = shot.canvasPixel(x + dx, y + dy);
              assert.ok(sameColour(c, [128, 128, 128], 14), `(${dx}, ${dy}): ${c}`);
            }
          }
        }
      } finally {
        await server.close();
      }
    },
  },
  {
    name: 'promotion: a missing document, one past the byte cap, one without CORS, a missing or bad picture or a silent server show nothing and the title answers',
    async run(t) {
      const server = await startPromotionServer();
      try {
        t.page.allowFailuresFrom(server.url);
        await withTutorialDone(t);
        await withSiteSettings(t, JSON.stringify({ promotionBaseUrl: server.url }));
        // The document's cap is 64 KiB; `aborted`: the fetch stopped before the answer ended.
        const rows = [
          { doc: 'missing', failure: /document did not arrive: HTTP status 404/ },
          { doc: 'too-large', failure: /document did not arrive: TooLarge/, aborted: true },
          { doc: 'no-cors', failure: /document did not arrive: NoNetwork/ },
          { doc: 'ok', picture: 'missing', failure: /picture did not arrive: HTTP status 404/ },
          { doc: 'ok', picture: 'garbage', failure: /neither PNG nor JPEG/ },
          { doc: 'ok', picture: 'wide', failure: /3000x2 pixels, over the limit/ },
          { doc: 'hang', failure: /document did not arrive: Timeout/, aborted: true },
        ];
        for (const [i, row] of rows.entries()) {
          Object.assign(server, { picture: 'ok' }, row);
          server.requests.length = 0;
          if (i === 0) await t.open({ seed: 12 });
          else await loadScene(t.page, 'Title');
          const p = await waitForPromotion(t.page, (x) => x.state === 'done' || x.state === 'shown',
            `the promotion with a document ${row.doc}`);
          assert.equal(p.state, 'done', row.doc);
          assert.match(p.failure, row.failure, row.doc);
          assert.equal((await ask(t.page, 'object MyAppAdPanel')).object.active, false, row.doc);
          if (row.aborted) {
            // The server hears the abort a moment after the game has its result.
            const until = Date.now() + 5000;
            while (!server.requests[0].closed && Date.now() < until) await t.page.waitForTimeout(20);
            assert.equal(server.requests[0].closed, true, `${row.doc}: the fetch went on`);
          }
          await titleAnswers(t.page);
        }
        // A redirect is followed to the document.
        Object.assign(server, { doc: 'redirect', picture: 'ok' });
        server.requests.length = 0;
        await loadScene(t.page, 'Title');
        const p = await waitForPromotion(t.page, (x) => x.state === 'done' || x.state === 'shown', 'the moved document');
        assert.equal(p.state, 'shown', p.failure);
        assert.deepEqual(server.requests.map((r) => r.url),
          [PROMOTION_DOC, `${PROMOTION_DOC}?moved=1`, '/pictures/zorbel.png']);
        // Leaving the title while the document is on its way aborts its fetch.
        assert.equal((await ask(t.page, 'tap PushCloseBtn')).ok, true);
        await t.open({ seed: 12 });  // a new run of the game: the panel may come again
        await waitForPromotion(t.page, (x) => x.state === 'done' || x.state === 'shown', 'the first visit');
        server.doc = 'hang';
        server.requests.length = 0;
        await loadScene(t.page, 'Title');
        await waitForPromotion(t.page, (x) => x.state === 'fetching-document' && server.requests.length === 1,
          'the document request');
        await loadScene(t.page, 'Hub');
        const until = Date.now() + 5000;
        while (!server.requests[0].closed && Date.now() < until) await t.page.waitForTimeout(20);
        assert.equal(server.requests[0].closed, true, 'the fetch went on after the title was left');
        assert.equal((await promotion(t.page)).requests, 0);
      } finally {
        await server.close();
      }
    },
  },
  {
    name: "the site's settings: none is quiet, a bad one is named in the console and the built-in settings serve",
    async run(t) {
      const gone = await startScriptedServer(() => {});
      const unreachable = gone.url;
      await gone.close();
      t.page.allowFailuresFrom(unreachable);
      await withTutorialDone(t);
      const lines = settingsLines(t.page);
      const rows = [
        { what: 'no file', body: null, failure: /no promotion server is set/ },
        { what: 'a server nobody answers at', body: JSON.stringify({ promotionBaseUrl: unreachable }),
          failure: /document did not arrive: NoNetwork/ },
        { what: 'plain http to another machine', body: JSON.stringify({ promotionBaseUrl: 'http://promo.example/' }),
          line: /settings\.json setting "promotionBaseUrl" must be an https address/ },
        { what: 'not JSON', body: '{"promotionBaseUrl": ', line: /settings\.json is not a JSON object/ },
        { what: 'an unknown key', body: JSON.stringify({ promotionBaseURL: 'https://promo.example/' }),
          line: /settings\.json has an unknown setting "promotionBaseURL"/ },
        { what: 'over 64 KiB', body: `{"promotionBaseUrl": "https://promo.example/"${' '.repeat(64 * 1024)}}`,
          line: /settings\.json is larger than 64 KiB/, aborts: true },
      ];
      for (const row of rows) {
        // The page stops reading a file past the limit: its request ends aborted.
        if (row.aborts) t.page.allowFailuresFrom(new URL('settings.json', t.url).href);
        await t.page.unroute('**/settings.json');
        await withSiteSettings(t, row.body);
        lines.length = 0;
        await t.open({ seed: 13 });
        const p = await waitForPromotion(t.page, (x) => x.state === 'done', `the promotion with ${row.what}`);
        assert.match(p.failure, row.failure ?? /no promotion server is set/, row.what);
        if (row.line) {
          assert.equal(lines.length, 1, `${row.what}: ${JSON.stringify(lines)}`);
          assert.match(lines[0], /^warning: topple: the site's settings\.json .*; the game uses its built-in settings$/);
          assert.match(lines[0], row.line);
        } else {
          assert.deepEqual(lines, [], row.what);
        }
        await titleAnswers(t.page);
      }
    },
  },
];

// --- installing and offline play --------------------------------------------------------

const SCRIPTS_WEB = path.join(ROOT, 'scripts', 'web');
// The title's sky at the top of its backdrop: the manifest's colours.
const TITLE_SKY = '#7cbfee';
// The service worker has taken this page over and keeps the page's build.
// Polls `fn` in the page (it may be async) until `test` holds for its value.
const pollPage = async (page, fn, test, what, timeout = 30000) => {
  const until = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(fn);
    if (test(value)) return value;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}: ${JSON.stringify(value)}`);
    await page.waitForTimeout(100);
  }
};
const offlineReady = (page) => pollPage(page, async () => ({
  controlled: !!navigator.serviceWorker.controller,
  caches: await caches.keys(),
  build: window.toppleBuild,
}), (x) => x.controlled && x.caches.length === 1 && x.caches[0] === `topple-${x.build}`, 'the build kept for offline play');
// What the page loaded of the site's own files, with the build each asked
// for, once it has loaded its last one (install.js, a moment after the title).
const loadedFiles = (page) => pollPage(page, () => performance.getEntriesByType('resource')
  .map((e) => new URL(e.name))
  .filter((u) => u.origin === location.origin && /\.(js|wasm|data)$/.test(u.pathname))
  .map((u) => ({ file: u.pathname.slice(1), build: u.searchParams.get('v') })),
(files) => files.some((f) => f.file === 'install.js'), 'install.js to load');
// A copy of the site in a folder of its own, served by a server of its own,
// which a case may change, rebuild (scripts/web offline) and stop.
async function siteCopy(t) {
  const dir = mkdtempSync(path.join(os.tmpdir(), 'topple-site-'));
  cpSync(t.site, dir, { recursive: true });
  const server = await startServer(dir);
  return {
    dir,
    url: server.url,
    rebuild: () => execFileSync('bash', [SCRIPTS_WEB, 'offline', dir], { stdio: 'pipe' }),
    stop: () => server.close(),
    remove: async () => { await server.close(); rmSync(dir, { recursive: true, force: true }); },
  };
}
// The network is gone: the browser is offline and the server does not answer.
async function cutNetwork(t, copy) {
  await t.context.setOffline(true);
  await copy.stop();
}
const storeValues = async (page) => (await ask(page, 'store')).store;

const offlineCases = [
  {
    name: 'installing: the manifest names the game, full screen in portrait in the title\'s colours, with PNG icons of the sizes it names',
    async run(t) {
      await t.open({ seed: 1, store: 'memory' });
      await waitForScene(t.page, 'Title');
      const href = await t.page.waitForFunction(() => document.querySelector('link[rel="manifest"]')?.href);
      const manifest = await t.page.evaluate(async (u) => JSON.parse(await (await fetch(u)).text()), await href.jsonValue());
      assert.equal(manifest.name, 'Topple');
      assert.equal(manifest.short_name, 'Topple');
      assert.equal(manifest.display, 'fullscreen');
      assert.deepEqual(manifest.display_override.slice(0, 2), ['fullscreen', 'standalone']);
      assert.equal(manifest.orientation, 'portrait');
      assert.equal(new URL(manifest.start_url, t.url).href, t.url);
      assert.equal(manifest.theme_color, TITLE_SKY);
      assert.equal(manifest.background_color, TITLE_SKY);
      // The title's sky is that colour where nothing is drawn over it.
      const shot = await screenshot(t.page, path.join(t.out, 'game-title-sky.png'));
      const sky = [1, 3, 5].map((i) => parseInt(TITLE_SKY.slice(i, i + 2), 16));
      assert.ok(sameColour(shot.pixel(shot.width / 2, 2), sky, 40), `title sky ${shot.pixel(shot.width / 2, 2)}`);

      const icons = await t.page.evaluate(async (list) => Promise.all(list.map(async (icon) => {
        const r = await fetch(icon.src);
        const bitmap = await createImageBitmap(await r.blob());
        return { ...icon, type: r.headers.get('content-type'), size: `${bitmap.width}x${bitmap.height}` };
      })), manifest.icons);
      for (const icon of icons) {
        assert.equal(icon.size, icon.sizes, icon.src);
        assert.equal(icon.type, 'image/png', icon.src);
      }
      const named = icons.map((i) => `${i.sizes} ${i.purpose}`).sort();
      assert.deepEqual(named, ['192x192 any', '512x512 any', '512x512 maskable']);
      // The icons as they are, for looking at.
      for (const icon of icons) cpSync(path.join(t.site, icon.src), path.join(t.out, `icon-${path.basename(icon.src)}`));
    },
  },
  {
    name: 'offline: the second visit with no network at all starts the game to an interactive title',
    context: { serviceWorkers: 'allow' },
    async run(t) {
      const copy = await siteCopy(t);
      try {
        await openGame(t.page, copy.url, { seed: 1 });
        await waitForScene(t.page, 'Title');
        await offlineReady(t.page);
        await cutNetwork(t, copy);
        await t.page.reload({ waitUntil: 'load' });
        await t.page.waitForFunction(() => window.toppleReady === true, null, { timeout: 15000 });
        await waitForScene(t.page, 'Title');
        await gameFramesLater(t.page, 5);
        await titleAnswers(t.page);
        // A finger on the story button leads on, as on any visit.
        await tapCanvas(t.page, ...(await canvasPoint(t.page, 'StoryBtn')));
        await t.page.waitForFunction(() => JSON.parse(Module.ccall('topple_command', 'string', ['string'], ['scene'])).scene !== 'Title',
          null, { timeout: 15000 });
        await screenshot(t.page, path.join(t.out, 'game-offline.png'));
      } finally {
        await copy.remove();
      }
    },
  },
  {
    name: 'an update: after a rebuild with a changed file the next load has only the new build\'s files, offline too, and the store is kept',
    context: { serviceWorkers: 'allow' },
    async run(t) {
      const copy = await siteCopy(t);
      try {
        await openGame(t.page, copy.url, { seed: 1 });
        await waitForScene(t.page, 'Title');
        assert.equal((await ask(t.page, 'store-set KEPT 7')).ok, true);
        assert.equal((await ask(t.page, 'save')).ok, true);
        await offlineReady(t.page);
        const oldBuild = await t.page.evaluate(() => window.toppleBuild);

        // The rebuild changes the loader; the page tells the new one by a mark it sets.
        appendFileSync(path.join(copy.dir, 'topple.js'), '\nwindow.toppleRebuilt = true;\n');
        copy.rebuild();
        for (const online of [true, false]) {
          if (!online) {
            await offlineReady(t.page);
            await cutNetwork(t, copy);
          }
          await t.page.reload({ waitUntil: 'load' });
          await t.page.waitForFunction(() => window.toppleReady === true, null, { timeout: 15000 });
          const page = await t.page.evaluate(() => ({ build: window.toppleBuild, rebuilt: window.toppleRebuilt === true }));
          const what = online ? 'online' : 'offline';
          assert.notEqual(page.build, oldBuild, what);
          assert.equal(page.rebuilt, true, `${what}: the old loader ran`);
          const files = await loadedFiles(t.page);
          assert.deepEqual(files.map((f) => f.file).sort(), ['install.js', 'topple.data', 'topple.js', 'topple.wasm'], what);
          assert.deepEqual(files.filter((f) => f.build !== page.build), [], `${what}: files of another build`);
          assert.equal((await storeValues(t.page)).KEPT, 7, `${what}: the store was lost`);
          await waitForScene(t.page, 'Title');
          await titleAnswers(t.page);
        }
        assert.deepEqual(await t.page.evaluate(() => caches.keys()), [`topple-${await t.page.evaluate(() => window.toppleBuild)}`]);
      } finally {
        await copy.remove();
      }
    },
  },
  {
    name: 'a site changed half-way through an upload is not kept for offline play, and the game plays from the network',
    context: { serviceWorkers: 'allow' },
    async run(t) {
      const copy = await siteCopy(t);
      try {
        // The files of a newer build arrive before its service worker does.
        appendFileSync(path.join(copy.dir, 'topple.data'), 'newer');
        rmSync(path.join(copy.dir, 'topple.data.gz'));
        await openGame(t.page, copy.url, { seed: 1, store: 'memory' });
        await waitForScene(t.page, 'Title');
        // The page's own registration, followed to its end.
        const fate = await t.page.evaluate(async () => {
          const r = await navigator.serviceWorker.register('sw.js');
          const w = r.installing || r.waiting || r.active;
          const ended = () => w.state === 'redundant' || w.state === 'activated';
          if (!ended()) await new Promise((resolve) => w.addEventListener('statechange', () => ended() && resolve()));
          return { state: w.state, caches: await caches.keys(), controlled: !!navigator.serviceWorker.controller };
        });
        assert.deepEqual(fate, { state: 'redundant', caches: [], controlled: false });
        await titleAnswers(t.page);
      } finally {
        await copy.remove();
      }
    },
  },
];

// --- runner ---------------------------------------------------------------------------

class Skip extends Error {}

async function runSuite(browser, label, site, cases, counts) {
  const server = await startServer(site);
  try {
    for (const c of cases) {
      const name = `${label}: ${c.name}`;
      if (opts.only && !name.includes(opts.only)) continue;
      const context = await browser.newPhoneContext(c.context);
      const page = await guardedPage(context);
      let cdpSession = null;
      const t = {
        page,
        context,
        url: server.url,
        site,
        out: OUT,
        open: (query) => openGame(page, server.url, query),
        cdp: async () => (cdpSession ??= await context.newCDPSession(page)),
        skip: (why) => { throw new Skip(why); },
      };
      const start = Date.now();
      try {
        await c.run(t);
        page.checkProblems();
        counts.passed++;
        console.log(`ok      ${name} (${Date.now() - start} ms)`);
      } catch (e) {
        if (e instanceof Skip) {
          counts.skipped++;
          console.log(`skipped ${name}: ${e.message}`);
        } else {
          counts.failed++;
          console.log(`FAILED  ${name}\n${String(e.stack || e).replace(/^/gm, '        ')}`);
          if (page.problems.length) console.log(page.problems.map((p) => `        ${p}`).join('\n'));
        }
      } finally {
        await context.close();
      }
    }
  } finally {
    await server.close();
  }
}

const counts = { passed: 0, failed: 0, skipped: 0 };
if (!opts.smoke && !opts.game) {
  console.error('usage: run.mjs --smoke DIR [--game DIR] [--out DIR] [--only TEXT]');
  process.exit(2);
}
const browser = await launchBrowser();
try {
  if (opts.smoke) await runSuite(browser, 'smoke', opts.smoke, smokeCases, counts);
  const allGameCases = [...gameCases, ...deviceCases, ...offlineCases];
  if (opts.game) await runSuite(browser, 'game', opts.game, allGameCases, counts);
  else {
    counts.skipped += allGameCases.length;
    console.log(`skipped game: ${allGameCases.length} case(s): no game site (src/frontends/web/main.cpp not written yet)`);
  }
} finally {
  await browser.close();
}
console.log(`screenshots: ${OUT}`);
console.log(`web: ${counts.passed} passed, ${counts.failed} failed, ${counts.skipped} skipped`);
process.exitCode = counts.failed ? 1 : 0;
