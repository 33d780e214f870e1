#!/usr/bin/env node
// Measures the web page (build/web, as scripts/web --build makes it) in headless chromium:
//   - the page's bytes, raw and gzipped (level 9), file by file and in all;
//   - navigation to the first complete frame: from the start of navigation to the animation
//     frame after the introduction's last line has been written into the terminal;
//   - a key to the changed frame at the menu: from the key's keydown event to the animation
//     frame after the answer has been written (Escape: "Invalid command"; M: the star map).
// Medians of several runs. A measurement, not a test: it asserts nothing.
//
//   node bench/web.mjs [--runs N]
import {readdirSync, readFileSync} from 'node:fs';
import path from 'node:path';
import {fileURLToPath} from 'node:url';
import {gzipSync} from 'node:zlib';

import {Session} from '../web/tests/harness.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const page = path.join(root, 'build/web');
const runsAt = process.argv.indexOf('--runs');
const runs = runsAt > 0 ? Number(process.argv[runsAt + 1]) : 7;
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const kb = (bytes) => (bytes / 1024).toFixed(1);

function pageBytes() {
  let raw = 0;
  let gzipped = 0;
  console.log('file                      raw KB   gzipped KB');
  for (const file of readdirSync(page).sort()) {
    const bytes = readFileSync(path.join(page, file));
    const packed = gzipSync(bytes, {level: 9}).length;
    raw += bytes.length;
    gzipped += packed;
    console.log(`${file.padEnd(24)} ${kb(bytes.length).padStart(7)} ${kb(packed).padStart(12)}`);
  }
  console.log(`${'all'.padEnd(24)} ${kb(raw).padStart(7)} ${kb(gzipped).padStart(12)}\n`);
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

// Lighthouse on its mobile settings (a mid-range phone on a slow 4G link, with touch, so the
// key pad shows): the phone row's scores. `lighthouse` is the lighthouse package's default
// export, `url` the served page and `port` the debugging port of a running chromium; the lead
// wires it beside the desktop row.
export async function lighthousePhoneRow(lighthouse, url, port) {
  const {lhr} = await lighthouse(url, {port, output: 'json', logLevel: 'error', formFactor: 'mobile',
                                      onlyCategories: ['performance', 'accessibility', 'best-practices']});
  const scores = Object.values(lhr.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
  console.log(`Lighthouse, mobile settings, key pad shown: ${scores.join(', ')}; ` +
              `largest contentful paint ${lhr.audits['largest-contentful-paint'].displayValue}, ` +
              `total blocking time ${lhr.audits['total-blocking-time'].displayValue}`);
  return lhr;
}

console.log(`Quenthar's page on ${new Date().toISOString().slice(0, 10)}, ${runs} runs per figure\n`);
pageBytes();
const {first, again} = await firstFrame();
const list = (times) => times.map((t) => t.toFixed(0)).join(', ');
console.log(`navigation to first complete frame, first visit: median ${median(first).toFixed(0)} ms ` +
            `(${list(first)})`);
console.log(`navigation to first complete frame, reload: median ${median(again).toFixed(0)} ms ` +
            `(${list(again)})`);
const keys = await keyToFrame();
console.log(`Escape at the menu to "Invalid command" shown: median ${median(keys.escape).toFixed(1)} ms`);
console.log(`M at the menu to the star map shown: median ${median(keys.map).toFixed(1)} ms`);
const taps = await tapToFrame();
console.log(`phone in landscape, a tap on the pad's M to the star map shown: median ${median(taps).toFixed(1)} ms`);
