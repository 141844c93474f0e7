// Load-time figures for the web build in headless Chromium on a phone viewport:
//   - title interactive: ms from navigation until the game calls
//     toppleSignalReady() after its first frame (window.toppleReadyAt), over
//     several loads, each in a new context (empty cache);
//   - initial download: the gzip size of every file the page fetched before
//     that moment, as the server sends it: the site's precompressed .gz where
//     there is one, else gzip -9 of the file.
// Budgets: 300 ms and 500 KB. Figures only: it fails only when the page
// breaks (error, or a request that leaves 127.0.0.1).
//
//   node web/tests/measure.mjs --site build-web/site [--runs 7] [--phone] [--frames]
//
// --phone adds a second set of loads with Chromium's CPU slowed 4x and a
// mobile network (150 ms round trip, 9 Mbit/s down) for a feel of a real phone.
//
// --frames adds the frame times of the busiest screens, the story match and
// the result screen of a cleared story run (its confetti and fireworks), set
// up with the headless protocol in the page: the time between the page's
// animation frames over 300 frames, median and 90th percentile, and frames
// per second. Goals: a median of 16.7 ms and a 90th percentile of at most
// 20 ms. Run it as `taskset -c 0,1 scripts/measure-web --frames` for a
// 2-core figure. With --smoke-site (scripts/web measure passes the toolchain
// proof program's site) the proof program's frames are measured in the same
// browser, case by case in turn with the game's, as the floor of the machine
// under the same load; --runs N takes each frame case N times.
import { parseArgs } from 'node:util';
import { promises as fs } from 'node:fs';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { launchBrowser, openGame, startServer } from './harness.mjs';

const { values: opts } = parseArgs({
  options: {
    site: { type: 'string' },
    runs: { type: 'string', default: '7' },
    phone: { type: 'boolean', default: false },
    query: { type: 'string', default: '' },
    frames: { type: 'boolean', default: false },
    'smoke-site': { type: 'string' },
  },
});
if (!opts.site) {
  console.error('usage: measure.mjs --site DIR [--runs N] [--phone] [--query "seed=1&store=memory"]');
  process.exit(2);
}
const BUDGET_MS = 300;
const BUDGET_BYTES = 500 * 1024;
const runs = Math.max(1, Number(opts.runs) | 0);
const query = Object.fromEntries(new URLSearchParams(opts.query));

async function loadOnce(browser, url, profile) {
  const context = await browser.newPhoneContext();
  const page = await context.newPage();
  const problems = [];
  const fetched = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  // The site's optional settings.json may be missing: its 404 is no problem.
  const optional = (m) => /status of 404/.test(m.text()) && /\/settings\.json$/.test(m.location()?.url ?? '');
  page.on('console', (m) => { if (m.type() === 'error' && !optional(m)) problems.push(`console error: ${m.text()}`); });
  page.on('request', (r) => {
    const u = r.url();
    if (/^(data|blob):/.test(u)) return;
    if (new URL(u).hostname !== '127.0.0.1') problems.push(`request leaving 127.0.0.1: ${u}`);
    fetched.push(u);
  });
  if (profile === 'phone') {
    const cdp = await context.newCDPSession(page);
    await cdp.send('Emulation.setCPUThrottlingRate', { rate: 4 });
    await cdp.send('Network.enable');
    await cdp.send('Network.emulateNetworkConditions', {
      offline: false, latency: 150, downloadThroughput: (9e6 / 8), uploadThroughput: (1.5e6 / 8),
    });
  }
  try {
    await openGame(page, url, query, { timeout: 60000 });
    const readyAt = await page.evaluate(() => window.toppleReadyAt);
    const before = [...fetched];
    if (problems.length) throw new Error(problems.join('\n'));
    return { readyAt, fetched: before };
  } finally {
    await context.close();
  }
}

function stats(values) {
  const s = [...values].sort((a, b) => a - b);
  return { median: s[Math.floor(s.length / 2)], min: s[0], max: s[s.length - 1] };
}

async function downloadSize(site, urls) {
  let total = 0;
  const rows = [];
  for (const u of new Set(urls)) {
    let rel = decodeURIComponent(new URL(u).pathname);
    if (rel.endsWith('/')) rel += 'index.html';
    const bytes = await fs.readFile(path.join(site, rel)).catch(() => null);
    if (!bytes) continue;  // asked for and not there (settings.json)
    const pre = await fs.stat(path.join(site, rel + '.gz')).catch(() => null);
    const gz = pre && pre.isFile() ? pre.size
      : execFileSync('gzip', ['-9', '-n', '-c'], { input: bytes, maxBuffer: 1 << 30 }).length;
    total += gz;
    rows.push(`  ${rel.padEnd(16)} ${String(bytes.length).padStart(9)} bytes ${String(gz).padStart(9)} gzip`);
  }
  return { total, rows };
}

// The same set-ups as scripts/bench-desktop: the match as it starts, and the
// last stage won on the time-up judgement with one press, counted from just
// before the game clear's confetti and fireworks.
const FRAME_CASES = [
  { name: 'story match', setup: ['load Main'] },
  {
    name: 'result screen',
    setup: ['set Main.stageCount 7', 'set Main.player1Point 1', 'set Main.roundCount 1',
      'set EnemyHand.Difficulty 1', 'load Main', 'computer off', 'seconds 3.5', 'tap AtkBtn', 'seconds 33.4'],
  },
];
const FRAME_COUNT = 300;
const FRAME_GOAL_MEDIAN = 16.7;
const FRAME_GOAL_P90 = 20;

// rAF gaps over FRAME_COUNT frames of a page already set up.
function rafGaps(page, count) {
  return page.evaluate((n) => new Promise((resolve) => {
    const times = [];
    const tick = (t) => {
      times.push(t);
      if (times.length > n) resolve(times.slice(1).map((v, i) => v - times[i]));
      else requestAnimationFrame(tick);
    };
    requestAnimationFrame(tick);
  }), count);
}

// The game's frames after `setup`, or (setup null) the proof program's.
async function frameTimes(browser, url, setup) {
  const context = await browser.newPhoneContext();
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (e) => problems.push(`page error: ${e.message}`));
  try {
    await openGame(page, url, setup ? { seed: '1', store: 'memory', ...query } : {}, { timeout: 60000 });
    for (const line of setup ?? []) {
      const answer = JSON.parse(await page.evaluate(
        (l) => Module.ccall('topple_command', 'string', ['string'], [l]), line));
      if (!answer.ok) throw new Error(`${line}: ${answer.error}`);
    }
    const gaps = await rafGaps(page, FRAME_COUNT);
    if (problems.length) throw new Error(problems.join('\n'));
    return gaps;
  } finally {
    await context.close();
  }
}

function percentile(values, p) {
  const s = [...values].sort((a, b) => a - b);
  return s[Math.min(s.length - 1, Math.floor(s.length * p))];
}

const server = await startServer(opts.site);
const browser = await launchBrowser();
try {
  const profiles = opts.phone ? ['local', 'phone'] : ['local'];
  let firstFetched = null;
  for (const profile of profiles) {
    const times = [];
    for (let i = 0; i < runs; i++) {
      const r = await loadOnce(browser, server.url, profile);
      times.push(r.readyAt);
      firstFetched ??= r.fetched;
    }
    const s = stats(times);
    const label = profile === 'local' ? 'title interactive' : 'title interactive (4x CPU, 150 ms RTT, 9 Mbit/s)';
    const verdict = profile === 'local' ? (s.median <= BUDGET_MS ? ' within budget' : ' OVER BUDGET') : '';
    console.log(`${label}: median ${s.median.toFixed(0)} ms, min ${s.min.toFixed(0)}, max ${s.max.toFixed(0)} ` +
      `over ${runs} loads (budget ${BUDGET_MS} ms)${verdict}`);
  }
  if (opts.frames) {
    // Smoke alone (--smoke) measures its own site as the game's cases.
    const isSmoke = await fs.stat(path.join(opts.site, 'smoke.js')).then(() => true, () => false);
    const cases = isSmoke ? [{ name: 'smoke program', setup: null, url: server.url }] : FRAME_CASES.map((c) => ({ ...c, url: server.url }));
    let smokeServer = null;
    if (!isSmoke && opts['smoke-site']) {
      smokeServer = await startServer(opts['smoke-site']);
      cases.unshift({ name: 'smoke program', setup: null, url: smokeServer.url });
    }
    const all = cases.map(() => []);
    const line = (name, gaps, suffix) => {
      const median = percentile(gaps, 0.5), p90 = percentile(gaps, 0.9);
      const total = gaps.reduce((a, b) => a + b, 0);
      const met = median <= FRAME_GOAL_MEDIAN + 0.5 && p90 <= FRAME_GOAL_P90;
      console.log(`frames, ${name}: median ${median.toFixed(1)} ms, 90th percentile ${p90.toFixed(1)} ms, ` +
        `${(1000 * gaps.length / total).toFixed(1)} fps over ${gaps.length} frames, ` +
        `${gaps.filter((g) => g > FRAME_GOAL_P90).length} over ${FRAME_GOAL_P90} ms ` +
        `(goal: median ${FRAME_GOAL_MEDIAN} ms, 90th percentile ${FRAME_GOAL_P90} ms)${met ? ' met' : ' NOT MET'}${suffix}`);
    };
    try {
      // The cases in turn, run after run, so a change in the machine's load
      // falls on all of them alike.
      for (let r = 0; r < runs; r++) {
        for (let i = 0; i < cases.length; i++) {
          const gaps = await frameTimes(browser, cases[i].url, cases[i].setup);
          all[i].push(...gaps);
          line(cases[i].name, gaps, runs > 1 ? ` [run ${r + 1}]` : '');
        }
      }
      if (runs > 1) cases.forEach((c, i) => line(c.name, all[i], ` [all ${runs} runs]`));
    } finally {
      if (smokeServer) await smokeServer.close();
    }
  }
  const size = await downloadSize(opts.site, firstFetched);
  console.log('fetched before the title:');
  console.log(size.rows.join('\n'));
  console.log(`initial download (gzip, fetched before the title): ${size.total} bytes = ` +
    `${Math.ceil(size.total / 1024)} KB (budget ${BUDGET_BYTES / 1024} KB)${size.total <= BUDGET_BYTES ? ' within budget' : ' OVER BUDGET'}`);
} finally {
  await browser.close();
  await server.close();
}
