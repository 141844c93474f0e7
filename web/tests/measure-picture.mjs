// The web game's frames while the title's promotion picture arrives, in
// headless Chromium on a phone viewport: a promotion server on 127.0.0.1
// (with the CORS header) sends the panel document at once and the picture
// --delay seconds later; the page's animation frames are timed from its
// start, and the figure is the longest gap between two of them that ends
// from 0.1 s before the picture's response has ended (the browser's own
// resource timing) to 1 s after: its decode, its pixels read back, their
// way into the game and the panel's first frames. For the title without a
// picture (the document's switch off) the same moment after the document.
// Each frame's time is the page's clock when its animation callback runs.
// Figures only; it fails only when the page breaks or the panel never shows.
//
//   node web/tests/measure-picture.mjs --site build-web/site --png FILE --jpeg FILE [--runs 5] [--delay 2.5]
//
// Run it as `taskset -c 0,1 scripts/web measure --picture` for a 2-core figure.
import { parseArgs } from 'node:util';
import { promises as fs } from 'node:fs';
import { launchBrowser, openGame, startScriptedServer, startServer } from './harness.mjs';

const { values: opts } = parseArgs({
  options: {
    site: { type: 'string' },
    png: { type: 'string' },
    jpeg: { type: 'string' },
    runs: { type: 'string', default: '5' },
    delay: { type: 'string', default: '2.5' },
  },
});
if (!opts.site || !opts.png || !opts.jpeg) {
  console.error('usage: measure-picture.mjs --site DIR --png FILE --jpeg FILE [--runs N] [--delay S]');
  process.exit(2);
}
const runs = Math.max(1, Number(opts.runs) | 0);
const delayMs = Math.max(0, Number(opts.delay) * 1000);
const GOAL_MS = 20;

const cases = [
  { name: 'title, no picture', picture: null },
  { name: 'PNG 1536x1536', picture: await fs.readFile(opts.png), type: 'image/png' },
  { name: 'JPEG 2048x1152 progressive', picture: await fs.readFile(opts.jpeg), type: 'image/jpeg' },
];

// The promotion server: `state.picture` null switches the promotion off.
const state = { picture: null, type: '' };
const promo = await startScriptedServer((req, res) => {
  const cors = { 'access-control-allow-origin': '*', 'cache-control': 'no-store' };
  const { pathname } = new URL(req.url, 'http://127.0.0.1');
  if (pathname === '/myAppAd/zorbelAd') {
    const body = JSON.stringify({
      adKey: state.picture !== null, iosUrl: 'https://apps.example/ios', androidUrl: 'https://apps.example/android',
      imgUrl: `${promo.url}picture`,
    });
    return res.writeHead(200, { ...cors, 'content-type': 'application/json' }).end(body);
  }
  if (pathname === '/picture' && state.picture) {
    const { picture, type } = state;
    return setTimeout(() => res.writeHead(200, { ...cors, 'content-type': type }).end(picture), delayMs);
  }
  return res.writeHead(404, cors).end();
});

const ask = async (page, line) => JSON.parse(await page.evaluate(
  (l) => Module.ccall('topple_command', 'string', ['string'], [l]), line));

async function once(browser, site, c) {
  const context = await browser.newPhoneContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  page.on('console', (m) => { if (m.text().includes('TIMING')) console.error(m.text()); });
  try {
    await context.addInitScript(() => {
      localStorage.setItem('topple-store', JSON.stringify({ 'topple-store': 1, values: { TUTORIAL: 1 } }));
      // The clock when each animation frame runs: a frame's own timestamp
      // is the one it was due at, even when the page ran it late.
      window.toppleFrameTimes = [];
      const tick = () => {
        window.toppleFrameTimes.push(performance.now());
        requestAnimationFrame(tick);
      };
      requestAnimationFrame(tick);
    });
    await page.route('**/settings.json', (route) => route.fulfill({
      status: 200, contentType: 'application/json', body: JSON.stringify({ promotionBaseUrl: promo.url }),
    }));
    Object.assign(state, { picture: c.picture, type: c.type });
    await openGame(page, site, { seed: 1 }, { timeout: 60000 });
    const until = Date.now() + delayMs + 20000;
    let p;
    for (;;) {
      p = (await ask(page, 'promotion')).promotion;
      if (p.state === 'shown' || p.state === 'done') break;
      if (Date.now() > until) throw new Error(`the promotion never ended: ${JSON.stringify(p)}`);
      await page.waitForTimeout(50);
    }
    if (c.picture && p.state !== 'shown') throw new Error(`${c.name}: not shown (${p.failure})`);
    if (!c.picture) await page.waitForTimeout(delayMs);
    await page.waitForTimeout(1200);
    const { frames, moment } = await page.evaluate((wait) => {
      const entries = performance.getEntriesByType('resource');
      const picture = entries.find((e) => e.name.endsWith('/picture'));
      const doc = entries.find((e) => e.name.includes('/myAppAd/zorbelAd'));
      return { frames: window.toppleFrameTimes, moment: picture ? picture.responseEnd : doc.responseEnd + wait };
    }, delayMs);
    if (problems.length) throw new Error(problems.join('\n'));
    let longest = 0;
    for (let i = 1; i < frames.length; i++)
      if (frames[i] >= moment - 100 && frames[i] <= moment + 1000) longest = Math.max(longest, frames[i] - frames[i - 1]);
    return longest;
  } finally {
    await context.close();
  }
}

const server = await startServer(opts.site);
const browser = await launchBrowser();
try {
  const results = cases.map(() => []);
  // The cases in turn, run after run, so a change in the machine's load
  // falls on all of them alike.
  for (let r = 0; r < runs; r++) {
    for (const [i, c] of cases.entries()) {
      results[i].push(await once(browser, server.url, c));
      console.error(`measure-picture: run ${r + 1}/${runs} ${c.name}: ${results[i].at(-1).toFixed(1)} ms`);
    }
  }
  console.log(`longest gap between animation frames around the picture's arrival, ${runs} runs each ` +
    `(the picture ${opts.delay} s after the document; goal: at most ${GOAL_MS} ms)`);
  for (const [i, c] of cases.entries()) {
    const s = [...results[i]].sort((a, b) => a - b);
    const size = c.picture ? `${c.picture.length} bytes` : '';
    console.log(`  ${c.name.padEnd(28)} ${size.padStart(14)}  median ${s[Math.floor(s.length / 2)].toFixed(1).padStart(6)} ms, ` +
      `worst ${s.at(-1).toFixed(1).padStart(6)} ms`);
  }
} finally {
  await browser.close();
  await server.close();
  await promo.close();
}
