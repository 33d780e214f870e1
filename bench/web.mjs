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

// In the page: the time (performance.now) of the frame after `text` first stands on row `row`.
function watchFor(row, text) {
  return new Promise((resolve) => {
    const term = window.quentharTerminal;
    const shows = () => {
      const line = term.buffer.active.getLine(row);
      return line && line.translateToString(true).includes(text);
    };
    if (shows()) return resolve(performance.now());
    const listener = term.onWriteParsed(() => {
      if (!shows()) return;
      listener.dispose();
      requestAnimationFrame(() => resolve(performance.now()));
    });
  });
}

async function firstFrame() {
  const times = [];
  for (let i = 0; i < runs; ++i) {
    const session = await Session.open({page: 'shipped'});
    try {
      // The terminal exists as soon as page.js has run; the introduction may still be coming.
      times.push(await session.page.evaluate(watchFor, 20, 'Press any key to continue...'));
    } finally {
      await session.close();
    }
  }
  return times;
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
        const answered = session.page.evaluate((r, t) => {
          let pressed = 0;
          document.addEventListener('keydown', (event) => { pressed = event.timeStamp; },
                                    {once: true, capture: true});
          return new Promise((resolve) => {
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
        times.push(await answered);
        if (key === 'm') await session.type(' ');
      }
    }
  } finally {
    await session.close();
  }
  return {escape, map};
}

console.log(`Quenthar's page on ${new Date().toISOString().slice(0, 10)}, ${runs} runs per figure\n`);
pageBytes();
const first = await firstFrame();
console.log(`navigation to first complete frame: median ${median(first).toFixed(0)} ms ` +
            `(${first.map((t) => t.toFixed(0)).join(', ')})`);
const keys = await keyToFrame();
console.log(`Escape at the menu to "Invalid command" shown: median ${median(keys.escape).toFixed(1)} ms`);
console.log(`M at the menu to the star map shown: median ${median(keys.map).toFixed(1)} ms`);
