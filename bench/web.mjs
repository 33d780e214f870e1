#!/usr/bin/env node
// Measures the web page (build/web, as scripts/web --build makes it) in headless chromium:
//   - the page's bytes, raw, gzipped (level 9) and as brotli (quality 11, what the project's
//     server sends to chromium), file by file and in all;
//   - navigation to the first complete frame: from the start of navigation to the animation
//     frame after the introduction's last line has been written into the terminal;
//   - a key to the changed frame at the menu: from the key's keydown event to the animation
//     frame after the answer has been written (Escape: "Invalid command"; M: the star map).
//   - a tap to the changed frame on a phone in landscape, the key pad shown: from the end of a
//     tap on the pad's M to the frame after the star map has been written;
//   - the first visit on a slow phone: Lighthouse's mobile network and CPU (Slow 4G, 4x
//     slower CPU) applied for real, in a fresh browser context: the first paint (the
//     introduction's text in the page) and the game's first complete frame;
//   - Lighthouse (bench/package.json, installed here on first use: the tests never need it) on
//     its mobile and desktop settings against the project's server, compressing as it does:
//     the categories' scores, FCP, LCP, total blocking time, speed index, and the main thread's
//     start-up work by script and by kind; and for each run, from that run, the requests and
//     bytes on the wire, total blocking time, LCP and the page's own longest task, with the
//     machine's benchmarkIndex and load average. Its mobile settings emulate a touch screen,
//     so the key pad shows there: the mobile row is also the phone's.
//   - the page's LCP beside the floor's (bench/floor-page.mjs: the same xterm.js alone writing
//     the introduction's bytes, as the program wrote them in this run), Lighthouse on its
//     mobile settings, the two pages in turn, and the ratio of their medians.
// Medians of several runs; Lighthouse's best of three and the median. A measurement, not a
// test: it asserts nothing. --only picks parts (bytes, frame, keys, taps, slow4g, lighthouse, lcp);
// QUENTHAR_PAGE_DIR measures another build directory than build/web.
//
//   node bench/web.mjs [--runs N] [--lighthouse-runs N] [--only PART,...]
import {execFileSync} from 'node:child_process';
import {existsSync, mkdtempSync, readdirSync, readFileSync, rmSync} from 'node:fs';
import {loadavg, tmpdir} from 'node:os';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {brotliCompressSync, constants as zlibConstants, gzipSync} from 'node:zlib';

import {Session} from '../web/tests/harness.mjs';
import {startServer} from '../web/tools/serve.mjs';
import {writeFloorPage} from './floor-page.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const page = process.env.QUENTHAR_PAGE_DIR || path.join(root, 'build/web');  // as the browser tests take it
const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const runs = Number(option('--runs', 7));
const lighthouseRuns = Number(option('--lighthouse-runs', 3));
const parts = option('--only', 'bytes,frame,keys,taps,slow4g,lighthouse,lcp').split(',');
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1);

// The page's files; the precompressed copies beside them are the same files.
function pageBytes() {
  const all = {raw: 0, gzipped: 0, brotli: 0};
  console.log('file                      raw KB   gzipped KB   brotli KB');
  for (const file of readdirSync(page).sort().filter((name) => !/\.(gz|br)$/.test(name))) {
    const bytes = readFileSync(path.join(page, file));
    const sizes = {
      raw: bytes.length, gzipped: gzipSync(bytes, {level: 9}).length,
      brotli: brotliCompressSync(bytes, {params: {[zlibConstants.BROTLI_PARAM_QUALITY]: 11}}).length,
    };
    for (const key in all) all[key] += sizes[key];
    console.log(`${file.padEnd(24)} ${kb(sizes.raw).padStart(7)} ${kb(sizes.gzipped).padStart(12)} ` +
                `${kb(sizes.brotli).padStart(11)}`);
  }
  console.log(`${'all'.padEnd(24)} ${kb(all.raw).padStart(7)} ${kb(all.gzipped).padStart(12)} ` +
              `${kb(all.brotli).padStart(11)}\n`);
}

// In every document, before the page's scripts: window.quentharFirstFrame becomes the time
// (performance.now, from the start of navigation) of the animation frame after the
// introduction's last line has been written into the terminal.
function watchFirstFrame() {
  Object.defineProperty(window, 'quentharTerminal', {
    configurable: true,
    set(term) {
      Object.defineProperty(window, 'quentharTerminal', {value: term, writable: true});
      const listener = term.onWriteParsed(() => {
        const line = term.buffer.active.getLine(20);
        if (!line || !line.translateToString(true).includes('Press any key to continue...')) return;
        listener.dispose();
        requestAnimationFrame(() => { window.quentharFirstFrame = performance.now(); });
      });
    },
  });
}

// Each run in a browser of its own: a first visit (nothing cached), then a reload (a
// returning player: the service worker's cache and the browser's compiled code).
async function firstFrame() {
  const first = [];
  const again = [];
  for (let i = 0; i < runs; ++i) {
    const session = await Session.open({page: 'shipped', onNewDocument: watchFirstFrame});
    try {
      const frame = () => session.page.waitForFunction(() => window.quentharFirstFrame)
                              .then((handle) => handle.jsonValue());
      first.push(await frame());
      await session.page.waitForFunction(() => navigator.serviceWorker.controller !== null);
      await session.page.reload({waitUntil: 'load'});
      again.push(await frame());
    } finally {
      await session.close();
    }
  }
  return {first, again};
}

async function keyToFrame() {
  const session = await Session.open({page: 'shipped'});
  const escape = [];
  const map = [];
  try {
    await session.type(' ');
    await session.expectText(20, 25, 'Press any key to start');
    await session.type(' ');
    await session.expectText(0, 27, '[Welcome to Sol]');
    for (let i = 0; i < runs; ++i) {
      for (const [key, row, text, times] of [['Escape', 3, 'Invalid command', escape],
                                             ['m', 20, 'Press any key', map]]) {
        await session.expectText(14, 27, 'Q');
        await session.waitGone(3, 27, 'Invalid command');
        // Listen first, then press: the answer cannot come before the watch is set.
        await session.page.evaluate((r, t) => {
          let pressed = 0;
          document.addEventListener('keydown', (event) => { pressed = event.timeStamp; },
                                    {once: true, capture: true});
          window.quentharAnswer = new Promise((resolve) => {
            const term = window.quentharTerminal;
            const listener = term.onWriteParsed(() => {
              const line = term.buffer.active.getLine(r).translateToString(true);
              if (!line.includes(t)) return;
              listener.dispose();
              requestAnimationFrame(() => resolve(performance.now() - pressed));
            });
          });
        }, row, text);
        await session.page.keyboard.press(key);
        times.push(await session.page.evaluate(() => window.quentharAnswer));
        if (key === 'm') await session.type(' ');
      }
    }
  } finally {
    await session.close();
  }
  return {escape, map};
}

// The phone row: an emulated phone in landscape (touch: the key pad shows), at the menu, from
// the end of a tap on the pad's M (its pointerup: the page can answer no sooner) to the
// animation frame after the star map has been written; the page's bytes above already hold
// the pad's files.
async function tapToFrame() {
  const session = await Session.open({page: 'shipped', device: 'Pixel 5 landscape'});
  const times = [];
  const tap = async (name) => {
    const box = await (await session.page.$(`#keypad ::-p-aria([name="${name}"][role="button"])`)).boundingBox();
    await session.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
  };
  try {
    await session.expectText(20, 25, 'Press any key to continue...');
    await tap('Space');
    await session.expectText(20, 25, 'Press any key to start');
    await tap('Space');
    for (let i = 0; i < runs; ++i) {
      await session.expectText(14, 27, 'Q');
      await session.page.evaluate(() => {
        let pressed = 0;
        document.addEventListener('pointerup', (event) => { pressed = event.timeStamp; },
                                  {once: true, capture: true});
        window.quentharAnswer = new Promise((resolve) => {
          const term = window.quentharTerminal;
          const listener = term.onWriteParsed(() => {
            if (!term.buffer.active.getLine(20).translateToString(true).includes('Press any key')) return;
            listener.dispose();
            requestAnimationFrame(() => resolve(performance.now() - pressed));
          });
        });
      });
      await tap('M');
      times.push(await session.page.evaluate(() => window.quentharAnswer));
      await tap('Space');
    }
  } finally {
    await session.close();
  }
  return times;
}

// A first visit on Lighthouse's mobile network and CPU, applied to the browser for real
// (DevTools throttling) in a fresh context: the first contentful paint and the first frame.
async function slowFirstVisit() {
  const {throttling, screenEmulationMetrics} = await import('lighthouse/core/config/constants.js');
  const slow = throttling.mobileSlow4G;
  const phone = screenEmulationMetrics.mobile;
  const session = await Session.open({page: 'shipped'});
  const paint = [];
  const frame = [];
  try {
    for (let i = 0; i < lighthouseRuns; ++i) {
      const context = await session.browser.createBrowserContext();
      const tab = await context.newPage();
      const cdp = await tab.createCDPSession();
      await cdp.send('Network.enable');
      await cdp.send('Network.emulateNetworkConditions', {
        offline: false, latency: slow.requestLatencyMs,
        downloadThroughput: (slow.downloadThroughputKbps * 1024) / 8,
        uploadThroughput: (slow.uploadThroughputKbps * 1024) / 8,
      });
      await cdp.send('Emulation.setCPUThrottlingRate', {rate: slow.cpuSlowdownMultiplier});
      await tab.setViewport({width: phone.width, height: phone.height, deviceScaleFactor: phone.deviceScaleFactor,
                             isMobile: true, hasTouch: true});
      await tab.evaluateOnNewDocument(watchFirstFrame);
      await tab.goto(`${session.origin}/`, {waitUntil: 'domcontentloaded'});
      frame.push(await (await tab.waitForFunction(() => window.quentharFirstFrame, {timeout: 120000})).jsonValue());
      paint.push(await tab.evaluate(
          () => performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN));
      await context.close();
    }
  } finally {
    await session.close();
  }
  return {paint, frame};
}

// Lighthouse and chrome-launcher, from bench/node_modules (npm ci there on first use).
async function loadLighthouse() {
  const here = path.dirname(fileURLToPath(import.meta.url));
  if (!existsSync(path.join(here, 'node_modules/lighthouse'))) {
    console.log('Installing Lighthouse into bench/node_modules (bench/package-lock.json)...');
    execFileSync('npm', ['ci', '--no-audit', '--no-fund', '--no-update-notifier', '--loglevel=error'],
                 {cwd: here, stdio: 'inherit'});
  }
  const {default: lighthouse} = await import('lighthouse');
  const {default: desktop} = await import('lighthouse/core/config/desktop-config.js');
  const launcher = await import('chrome-launcher');
  return {lighthouse, launcher, configs: {mobile: undefined, desktop}};
}

const kFlags = ['--headless=new', '--disable-gpu', '--disable-background-networking', '--disable-component-update',
                '--disable-sync', '--no-first-run', '--disable-extensions', '--disable-default-apps',
                '--disable-quic', '--font-render-hinting=none'];

// One Lighthouse run on the page at `url`, in a chromium of its own.
async function lighthouseRun({lighthouse, launcher, configs}, url, mode) {
  const chromeFlags = [...kFlags];
  if (process.getuid && process.getuid() === 0) chromeFlags.push('--no-sandbox');
  const chrome = await launcher.launch({chromePath: process.env.QUENTHAR_CHROMIUM || '/usr/bin/chromium',
                                        chromeFlags});
  try {
    const result = await lighthouse(url, {port: chrome.port, output: 'json', logLevel: 'error'}, configs[mode]);
    return result.lhr;
  } finally {
    chrome.kill();
  }
}

// The page's own code: the bundle and the document (quenthar.js is emscripten's runtime, the
// rest the browser's or unattributed).
const ownUrl = (url) => /\/(page\.js)?$/.test(new URL(url, 'http://x/').pathname);

function summary(lhr) {
  const audit = (name) => lhr.audits[name];
  const score = (name) => Math.round(lhr.categories[name].score * 100);
  const longTasks = audit('long-tasks').details?.items ?? [];
  const requests = audit('network-requests').details?.items ?? [];
  const own = longTasks.filter((task) => ownUrl(task.url)).map((task) => task.duration);
  return {
    performance: score('performance'), accessibility: score('accessibility'),
    bestPractices: score('best-practices'), seo: score('seo'),
    fcp: audit('first-contentful-paint').numericValue, lcp: audit('largest-contentful-paint').numericValue,
    tbt: audit('total-blocking-time').numericValue, si: audit('speed-index').numericValue,
    cls: audit('cumulative-layout-shift').numericValue,
    // Up to the end of the run: the service worker's own downloads come later.
    requests: requests.length, wire: requests.reduce((sum, item) => sum + (item.transferSize || 0), 0),
    // Lighthouse lists the tasks of 50 ms or more (simulated on its mobile settings): 0 when
    // the page has none.
    ownLongest: own.length ? Math.max(...own) : 0,
    benchmarkIndex: lhr.environment.benchmarkIndex,
    lcpElement: audit('largest-contentful-paint-element')?.details?.items?.[0]?.items?.[0]?.node?.snippet,
    bootup: audit('bootup-time').details?.items ?? [],
    work: audit('mainthread-work-breakdown').details?.items ?? [],
    longTasks,
    failed: Object.values(lhr.audits).filter((a) => a.score !== null && a.score < 1 &&
                                                    a.scoreDisplayMode === 'binary').map((a) => a.id),
  };
}

const loadAverage = () => loadavg()[0].toFixed(1);

async function lighthouseFigures() {
  const tools = await loadLighthouse();
  const server = await startServer(page, 0);
  const url = `http://127.0.0.1:${server.address().port}/`;
  const ms = (value) => `${value.toFixed(0)} ms`;
  try {
    for (const mode of ['mobile', 'desktop']) {
      const all = [];
      for (let i = 0; i < lighthouseRuns; ++i) {
        const before = loadAverage();
        const run = summary(await lighthouseRun(tools, url, mode));
        all.push(run);
        console.log(`  ${mode} run ${i + 1}: performance ${run.performance}, TBT ${ms(run.tbt)}, ` +
                    `LCP ${ms(run.lcp)}, ${run.requests} requests, ${kb(run.wire)} KB on the wire, ` +
                    `the page's longest task ${run.ownLongest ? ms(run.ownLongest) : 'under 50 ms'}; ` +
                    `benchmarkIndex ${run.benchmarkIndex.toFixed(0)}, load average ${before} then ${loadAverage()}`);
      }
      const best = all.reduce((a, b) => (b.performance > a.performance ? b : a));
      const mid = (key) => median(all.map((run) => run[key]));
      console.log(`Lighthouse ${mode}, best of ${all.length} (performance ${all.map((r) => r.performance).join(', ')}):`);
      console.log(`  median: performance ${mid('performance')}, TBT ${ms(mid('tbt'))}, LCP ${ms(mid('lcp'))}, ` +
                  `${mid('requests')} requests, ${kb(mid('wire'))} KB on the wire, the page's longest task ` +
                  `${mid('ownLongest') ? ms(mid('ownLongest')) : 'under 50 ms'}, benchmarkIndex ` +
                  `${mid('benchmarkIndex').toFixed(0)}`);
      console.log(`  best: performance ${best.performance}, accessibility ${best.accessibility}, best practices ` +
                  `${best.bestPractices}, SEO ${best.seo}`);
      console.log(`  FCP ${ms(best.fcp)}, LCP ${ms(best.lcp)}, TBT ${ms(best.tbt)}, speed index ${ms(best.si)}, ` +
                  `CLS ${best.cls.toFixed(3)}, ${best.requests} requests, ${kb(best.wire)} KB on the wire`);
      console.log(`  LCP element: ${best.lcpElement}`);
      console.log(`  start-up work by script (${mode === 'mobile' ? '4x slower CPU' : 'unthrottled'}): ` +
                  best.bootup.map((item) => `${path.basename(item.url) || item.url} ${ms(item.total)} ` +
                                            `(script ${ms(item.scripting)}, compile ${ms(item.scriptParseCompile)})`)
                      .join('; '));
      console.log(`  by kind: ${best.work.map((item) => `${item.groupLabel} ${ms(item.duration)}`).join('; ')}`);
      console.log(`  long tasks: ${best.longTasks.map((task) => `${path.basename(task.url) || task.url} at ` +
                                                              `${ms(task.startTime)} for ${ms(task.duration)}`).join('; ')}`);
      if (best.failed.length) console.log(`  audits not passed: ${best.failed.join(', ')}`);
    }
  } finally {
    await new Promise((resolve) => server.close(resolve));
  }
}

// In every document, before the page's scripts: window.quentharWritten collects the bytes
// written into the terminal, and window.quentharIntroduction becomes true once the
// introduction's last line is there (the program then waits for a key).
function recordIntroduction() {
  window.quentharWritten = [];
  Object.defineProperty(window, 'quentharTerminal', {
    configurable: true,
    set(term) {
      Object.defineProperty(window, 'quentharTerminal', {value: term, writable: true});
      const write = term.write.bind(term);
      term.write = (data, callback) => {
        window.quentharWritten.push(...(typeof data === 'string' ? new TextEncoder().encode(data) : data));
        write(data, callback);
      };
      const listener = term.onWriteParsed(() => {
        if (!term.buffer.active.getLine(20)?.translateToString(true).includes('Press any key to continue...')) return;
        listener.dispose();
        window.quentharIntroduction = true;
      });
    },
  });
}

// The bytes of the introduction's first page, as the program writes them on the page.
async function introductionBytes() {
  const session = await Session.open({page: 'shipped', onNewDocument: recordIntroduction});
  try {
    await session.page.waitForFunction(() => window.quentharIntroduction === true);
    return Buffer.from(await session.page.evaluate(() => window.quentharWritten));
  } finally {
    await session.close();
  }
}

// Lighthouse's LCP on its mobile settings for the page and for the floor, in turn.
async function lcpAgainstFloor() {
  const tools = await loadLighthouse();
  const bytes = await introductionBytes();
  const floor = mkdtempSync(path.join(tmpdir(), 'quenthar-floor-'));
  await writeFloorPage(floor, bytes);
  const servers = {page: await startServer(page, 0), floor: await startServer(floor, 0)};
  const lcp = {page: [], floor: []};
  const ms = (value) => `${value.toFixed(0)} ms`;
  console.log(`The page's LCP beside the floor's (xterm.js alone writing the introduction's ${bytes.length} ` +
              'bytes), Lighthouse mobile:');
  try {
    for (let i = 0; i < lighthouseRuns; ++i) {
      for (const which of ['page', 'floor']) {
        const before = loadAverage();
        const run = summary(await lighthouseRun(tools, `http://127.0.0.1:${servers[which].address().port}/`, 'mobile'));
        lcp[which].push(run.lcp);
        console.log(`  ${which} run ${i + 1}: LCP ${ms(run.lcp)} (FCP ${ms(run.fcp)}, element ${run.lcpElement}); ` +
                    `benchmarkIndex ${run.benchmarkIndex.toFixed(0)}, load average ${before} then ${loadAverage()}`);
      }
    }
  } finally {
    for (const server of Object.values(servers)) await new Promise((resolve) => server.close(resolve));
    rmSync(floor, {recursive: true, force: true});
  }
  console.log(`LCP, median of ${lighthouseRuns}: the page ${ms(median(lcp.page))}, the floor ${ms(median(lcp.floor))}: ` +
              `${(median(lcp.page) / median(lcp.floor)).toFixed(2)} x the floor`);
}

console.log(`Quenthar's page on ${new Date().toISOString().slice(0, 10)}, ${runs} runs per figure\n`);
const list = (times) => times.map((t) => t.toFixed(0)).join(', ');
if (parts.includes('bytes')) pageBytes();
if (parts.includes('frame')) {
  const {first, again} = await firstFrame();
  console.log(`navigation to first complete frame, first visit: median ${median(first).toFixed(0)} ms ` +
              `(${list(first)})`);
  console.log(`navigation to first complete frame, reload: median ${median(again).toFixed(0)} ms ` +
              `(${list(again)})`);
}
if (parts.includes('keys')) {
  const keys = await keyToFrame();
  console.log(`Escape at the menu to "Invalid command" shown: median ${median(keys.escape).toFixed(1)} ms`);
  console.log(`M at the menu to the star map shown: median ${median(keys.map).toFixed(1)} ms`);
}
if (parts.includes('taps')) {
  const taps = await tapToFrame();
  console.log(`phone in landscape, a tap on the pad's M to the star map shown: median ${median(taps).toFixed(1)} ms`);
}
if (parts.includes('slow4g')) {
  if (!existsSync(path.join(root, 'bench/node_modules/lighthouse'))) await loadLighthouse();
  const {paint, frame} = await slowFirstVisit();
  console.log(`first visit on Slow 4G and a 4x slower CPU: first contentful paint median ` +
              `${median(paint).toFixed(0)} ms (${list(paint)}); first complete frame median ` +
              `${median(frame).toFixed(0)} ms (${list(frame)})`);
}
if (parts.includes('lighthouse')) await lighthouseFigures();
if (parts.includes('lcp')) await lcpAgainstFloor();
