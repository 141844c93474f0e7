// Helpers for driving the web build in headless Chromium on a phone-sized
// viewport: a local static server, the browser, guarded pages (any page error,
// console error, failed request or request that leaves 127.0.0.1 fails the
// test), and game-level actions in the game's own canvas units.
import { createServer } from 'node:http';
import { createReadStream, promises as fs } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { PNG } from 'pngjs';

// The game draws into a 720x1280 canvas; (0,0) is its top-left corner.
export const CANVAS_WIDTH = 720;
export const CANVAS_HEIGHT = 1280;

export const PHONE = {
  viewport: { width: 390, height: 844 },
  deviceScaleFactor: 2,
  isMobile: true,
  hasTouch: true,
};

const CHROMIUM_FLAGS = [
  '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
  '--disable-component-update', '--disable-sync',
];

const MIME = {
  '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
  '.mjs': 'text/javascript; charset=utf-8', '.wasm': 'application/wasm',
  '.data': 'application/octet-stream', '.json': 'application/json', '.png': 'image/png',
  '.css': 'text/css; charset=utf-8', '.txt': 'text/plain; charset=utf-8',
};

// Serves `root` on 127.0.0.1 on a port the system picks. Resolves to
// { url, close() }, url ending in '/'.
export async function startServer(root) {
  const base = path.resolve(root);
  const server = createServer(async (req, res) => {
    try {
      const { pathname } = new URL(req.url, 'http://127.0.0.1');
      let file = path.normalize(path.join(base, decodeURIComponent(pathname)));
      if (file !== base && !file.startsWith(base + path.sep)) {
        res.writeHead(403).end();
        return;
      }
      let st = await fs.stat(file).catch(() => null);
      if (st && st.isDirectory()) {
        file = path.join(file, 'index.html');
        st = await fs.stat(file).catch(() => null);
      }
      if (!st || !st.isFile()) {
        res.writeHead(404, { 'content-type': 'text/plain' }).end('not found');
        return;
      }
      // A precompressed copy beside the file (the site's .gz files) goes out
      // as it is to a browser that takes gzip, as a static server would send it.
      const type = MIME[path.extname(file)] || 'application/octet-stream';
      const gz = /\bgzip\b/.test(req.headers['accept-encoding'] || '')
        ? await fs.stat(file + '.gz').catch(() => null) : null;
      const headers = { 'content-type': type, 'cache-control': 'no-store', vary: 'accept-encoding' };
      if (gz && gz.isFile()) {
        file += '.gz';
        st = gz;
        headers['content-encoding'] = 'gzip';
      }
      headers['content-length'] = st.size;
      res.writeHead(200, headers);
      if (req.method === 'HEAD') res.end();
      else createReadStream(file).pipe(res);
    } catch (e) {
      res.writeHead(500).end(String(e));
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

// A server on 127.0.0.1 whose every request goes to `handle(req, res)`, as a
// test scripts it. Resolves to { url, port, close() }, url ending in '/'.
export async function startScriptedServer(handle) {
  const server = createServer((req, res) => {
    try {
      handle(req, res);
    } catch (e) {
      res.writeHead(500).end(String(e));
    }
  });
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    port,
    close: () => new Promise((resolve) => { server.closeAllConnections?.(); server.close(resolve); }),
  };
}

export function findChromium() {
  for (const name of ['chromium', 'chromium-browser']) {
    try {
      return execFileSync('sh', ['-c', `command -v ${name}`], { encoding: 'utf8' }).trim();
    } catch { /* try the next name */ }
  }
  throw new Error('chromium not found on PATH (apt-get install chromium)');
}

// Debian's Chromium, headless. Playwright starts it with a new, empty profile
// folder of its own (--user-data-dir in a temporary folder) on every launch, and
// every test case gets its own browser context, so storage starts empty in each.
export async function launchBrowser() {
  const browser = await chromium.launch({
    executablePath: findChromium(),
    headless: true,
    args: CHROMIUM_FLAGS,
  });
  return {
    browser,
    // A new, empty browser context with a phone's screen and touch. The page's
    // service worker is blocked unless `options` allow it (serviceWorkers:
    // 'allow'): requests a service worker answers never reach page.route(),
    // which most cases use to stand in for the site's files.
    newPhoneContext: (options = {}) => browser.newContext({ ...PHONE, serviceWorkers: 'block', ...options }),
    close: () => browser.close(),
  };
}

// Opens a guarded page in `context`. Everything that should never happen on the
// page is collected in `problems`; checkProblems() throws if there are any.
//
// The page asks for the site's optional settings.json: its 404 is no problem.
// page.allowFailuresFrom(prefix) lets a case provoke failed requests (error
// statuses, aborted or refused fetches and the console errors the browser
// logs for them) to addresses starting with `prefix`.
export async function guardedPage(context) {
  const page = await context.newPage();
  const problems = [];
  const allowed = [];
  const expected = (url, text = '') => allowed.some((p) => url.startsWith(p) || text.includes(p));
  const optional = (url) => {
    try {
      return new URL(url).pathname === '/settings.json';
    } catch {
      return false;
    }
  };
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (msg) => {
    if (msg.type() !== 'error') return;
    const where = msg.location()?.url ?? '';
    if (/^Failed to load resource: the server responded with a status of 404/.test(msg.text()) && optional(where)) return;
    if (expected(where, msg.text())) return;
    problems.push(`console error: ${msg.text()}`);
  });
  // The page loads install.js a while after its first screen; a case that
  // opens the page again before it has come cuts that load off, which is
  // no fault of the page's (the installing cases check that it loads).
  const cutOffByNavigation = (req) => {
    try {
      return req.failure()?.errorText === 'net::ERR_ABORTED' && new URL(req.url()).pathname === '/install.js';
    } catch {
      return false;
    }
  };
  page.on('requestfailed', (req) => {
    if (!isLocal(req.url())) return; // reported by the route below
    if (expected(req.url()) || cutOffByNavigation(req)) return;
    problems.push(`request failed: ${req.url()} (${req.failure()?.errorText})`);
  });
  page.on('response', (res) => {
    if (res.status() === 404 && optional(res.url())) return;
    if (res.status() >= 400 && !expected(res.url())) problems.push(`HTTP ${res.status()}: ${res.url()}`);
  });
  page.allowFailuresFrom = (prefix) => allowed.push(prefix);
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (isLocal(url)) return route.continue();
    problems.push(`request leaving 127.0.0.1: ${url}`);
    return route.abort('blockedbyclient');
  });
  page.checkProblems = () => {
    if (problems.length) throw new Error(problems.join('\n'));
  };
  page.problems = problems;
  return page;
}

function isLocal(url) {
  if (url.startsWith('data:') || url.startsWith('blob:') || url === 'about:blank') return true;
  try {
    return new URL(url).hostname === '127.0.0.1';
  } catch {
    return false;
  }
}

// Navigates to the site at `baseUrl` with the given query parameters (the web
// build passes them to main() as --key=value) and waits until the game says its
// first frame is drawn: window.toppleReady === true, set by toppleSignalReady().
export async function openGame(page, baseUrl, query = {}, { timeout = 15000 } = {}) {
  const url = new URL('index.html', baseUrl);
  for (const [k, v] of Object.entries(query)) url.searchParams.set(k, String(v));
  await page.goto(url.href, { waitUntil: 'load' });
  await page.waitForFunction(() => window.toppleReady === true, null, { timeout });
  return url.href;
}

// The canvas's box on the page, in CSS pixels.
export async function canvasBox(page) {
  const box = await page.locator('#canvas').boundingBox();
  if (!box) throw new Error('no #canvas on the page');
  return box;
}

// Where the game's 720x1280 canvas lies in the canvas's box: fitted inside it
// and centred (the game draws its scene around it to the box's edges).
export function canvasFit(box) {
  const scale = Math.min(box.width / CANVAS_WIDTH, box.height / CANVAS_HEIGHT);
  return {
    scale,
    x: box.x + (box.width - CANVAS_WIDTH * scale) / 2,
    y: box.y + (box.height - CANVAS_HEIGHT * scale) / 2,
  };
}

// Game canvas units (720x1280, origin top-left) to page CSS pixels.
export async function canvasToPage(page, x, y) {
  const fit = canvasFit(await canvasBox(page));
  return { x: fit.x + x * fit.scale, y: fit.y + y * fit.scale };
}

export async function tapCanvas(page, x, y) {
  const p = await canvasToPage(page, x, y);
  await page.touchscreen.tap(p.x, p.y);
}

// Saves a PNG of the viewport (at the device's pixel ratio) and returns it
// decoded, with pixel(x, y) in screenshot pixels and canvasPixel(x, y) in game
// canvas units.
export async function screenshot(page, file) {
  await fs.mkdir(path.dirname(file), { recursive: true });
  const buffer = await page.screenshot({ path: file });
  const png = PNG.sync.read(buffer);
  const fit = canvasFit(await canvasBox(page));
  const ratio = png.width / page.viewportSize().width;
  const pixel = (x, y) => {
    const i = (Math.round(y) * png.width + Math.round(x)) * 4;
    return [png.data[i], png.data[i + 1], png.data[i + 2]];
  };
  return {
    width: png.width,
    height: png.height,
    png,
    pixel,
    canvasPixel: (x, y) => pixel((fit.x + (x + 0.5) * fit.scale) * ratio, (fit.y + (y + 0.5) * fit.scale) * ratio),
  };
}

export function sameColour(a, b, tolerance = 6) {
  return a.length === b.length && a.every((v, i) => Math.abs(v - b[i]) <= tolerance);
}
