// The first visit on a slow link: the introduction's first page is on screen as text from the
// first paint, while the WebAssembly still loads, and the game's own drawing replaces it.
import path from 'node:path';

import {check, kTimeout} from '../harness.mjs';

// The rows of the introduction's first page inside its box (columns 1 to 78), as the terminal
// shows them and as the page's stand-in text gives them; the prompt's row differs by design.
const kPromptRow = 20;
function insideBox(rows) {
  return rows.slice(1, 24).map((row) => row.slice(1, 79).trimEnd());
}

// A page in a fresh context (a fresh profile: no service worker, nothing cached) of `size`, a
// window's or {device}, whose requests for the files that `held(name)` picks wait until
// `release()`. `asked` lists those asked for so far, and `firstAsked` comes with the first.
// `use` gets them all; the context is closed after it, whatever happens.
async function withHeldFiles(t, {size = {width: 1280, height: 800}, held}, use) {
  const context = await t.browser.createBrowserContext();
  try {
    const page = await context.newPage();
    t.watch(page);
    if (size.device) {
      // Loaded only here: listing the cases needs no browser.
      const {KnownDevices} = await import('puppeteer-core');
      await page.emulate(KnownDevices[size.device]);
    } else {
      await page.setViewport(size);
    }
    await page.setRequestInterception(true);
    let release;
    const released = new Promise((resolve) => { release = resolve; });
    const asked = [];
    let askedOne;
    const firstAsked = new Promise((resolve) => { askedOne = resolve; });
    page.on('request', (request) => {
      const name = path.basename(new URL(request.url()).pathname);
      if (!held(name)) return request.continue();
      asked.push(name);
      askedOne();
      released.then(() => request.continue());
    });
    return await use({page, release, asked, firstAsked});
  } finally {
    await context.close();
  }
}

// Waits until the game has drawn its introduction's first page, prompt and all.
function introductionDrawn(page) {
  return page.waitForFunction((row) => window.quentharTerminal?.buffer.active.getLine(row)
                                  .translateToString(true).includes('Press any key to continue...'),
                              {timeout: kTimeout, polling: 5}, kPromptRow);
}

// The stand-in text's size as the page first paints it (its first script has run, the page's
// module not yet) and the board's once the game has drawn, in a fresh context of `size`.
function standInAndBoard(t, size) {
  return withHeldFiles(t, {size, held: (name) => name === 'page.js'}, async ({page, release}) => {
    // The document parsed (the module, held, keeps DOMContentLoaded back).
    const loaded = page.goto(`${t.origin}/`, {waitUntil: 'load', timeout: 4 * kTimeout});
    await page.waitForFunction(() => document.querySelector('footer') !== null, {timeout: kTimeout});
    const standIn = await page.evaluate(() => {
      const pre = document.querySelector('#loading pre');
      const style = getComputedStyle(pre);
      const {left, top, width, height} = pre.getBoundingClientRect();
      return {font: parseFloat(style.fontSize), row: parseFloat(style.lineHeight),
              box: {left, top, width, height}, beforeModule: window.quentharTerminal === undefined};
    });
    release();
    await loaded;
    await introductionDrawn(page);
    const board = await page.evaluate(() => {
      const {left, top, width, height} = document.querySelector('.xterm-screen').getBoundingClientRect();
      return {font: window.quentharTerminal.options.fontSize, row: height / 25,
              box: {left, top, width, height}};
    });
    return {standIn, board};
  });
}

// Window sizes where an estimate of the board's font from the window alone is off: by a
// pixel of row height, or by a whole font size; and a phone, whose key pad takes its room.
const kStandInSizes = [{width: 1280, height: 800}, {width: 1280, height: 772}, {device: 'iPhone 13 landscape'}];

// What the page's first paint may wait on: its own files. The game's program (the WebAssembly
// and emscripten's runtime) is asked for only once that paint is on screen, so that it neither
// delays the paint nor shares the link with what the paint waits for; here it is held back
// until the paint has been reported, and every request for it must start after the paint.
function programAfterFirstPaint(t) {
  return withHeldFiles(t, {held: (name) => kProgramFiles.includes(name)}, async ({page, release, asked}) => {
    await page.goto(`${t.origin}/`, {waitUntil: 'domcontentloaded'});
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
                               {timeout: kTimeout, polling: 5});
    release();
    await introductionDrawn(page);
    const times = await page.evaluate((names) => ({
      paint: performance.getEntriesByName('first-contentful-paint')[0].startTime,
      requests: performance.getEntriesByType('resource').filter((entry) => names.some((name) => entry.name.endsWith(`/${name}`)))
          .map((entry) => ({name: entry.name.replace(/.*\//, ''), start: entry.startTime})),
    }), kProgramFiles);
    return {asked, ...times};
  });
}
const kProgramFiles = ['quenthar.wasm', 'quenthar.js'];

export const loadingCases = [
  {
    name: 'loading_text_sized_as_board',
    page: 'shipped',
    about: 'the stand-in text is painted at the board\'s own font size, row height and place, on a desktop and on a phone: nothing jumps when the game draws',
    run: async (t) => {
      for (const size of kStandInSizes) {
        const {standIn, board} = await standInAndBoard(t, size);
        const where = size.device || `${size.width} x ${size.height}`;
        check(standIn.beforeModule, `${where}: the page's module ran before the stand-in was measured`);
        const close = (a, b) => Math.abs(a - b) < 0.5;
        check(standIn.font === board.font && close(standIn.row, board.row) &&
              ['left', 'top', 'width', 'height'].every((side) => close(standIn.box[side], board.box[side])),
              `${where}: the stand-in ${JSON.stringify(standIn)} is not the board ${JSON.stringify(board)}`);
      }
    },
  },
  {
    name: 'loading_program_after_first_paint',
    page: 'shipped',
    about: 'the first paint waits on the page\'s own files only: the WebAssembly and its runtime are asked for once it is on screen',
    run: async (t) => {
      const {asked, paint, requests} = await programAfterFirstPaint(t);
      for (const name of kProgramFiles) {
        check(asked.includes(name) && requests.some((request) => request.name === name),
              `${name} was never asked for (asked: ${asked.join(', ')}; timed: ${JSON.stringify(requests)})`);
      }
      const early = requests.filter((request) => request.start < paint);
      check(early.length === 0, `asked for before the first paint at ${paint.toFixed(1)} ms: ${JSON.stringify(early)}`);
    },
  },
  {
    name: 'loading_text',
    page: 'shipped',
    about: 'a first visit shows the introduction as text while the WebAssembly loads; the game replaces it',
    run: (t) => withHeldFiles(t, {held: (name) => name.endsWith('.wasm')}, async ({page, release, firstAsked}) => {
      await page.goto(`${t.origin}/`, {waitUntil: 'domcontentloaded'});
      await firstAsked;
      // The page's scripts have run (the terminal exists) and the game cannot start yet.
      await page.waitForFunction(() => window.quentharTerminal !== undefined, {timeout: kTimeout});
      const shown = await page.evaluate(() => {
        const stand = document.getElementById('loading');
        const title = stand?.querySelector('b');
        if (!title) return null;
        const box = title.getBoundingClientRect();
        const top = document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2);
        return {
          text: stand.innerText, titleOnTop: stand.contains(top), box: stand.querySelector('pre').getBoundingClientRect().toJSON(),
          fontSize: parseFloat(getComputedStyle(title).fontSize),
          written: window.quentharTerminal.buffer.active.getLine(2).translateToString(true),
        };
      });
      check(shown !== null, 'nothing stands in for the board while the WebAssembly loads');
      check(shown.text.includes('Welcome to Quenthar') && shown.text.includes('Loading the game'),
            `the stand-in does not say what loads:\n${shown.text}`);
      check(shown.titleOnTop, 'the stand-in text is covered');
      check(shown.fontSize >= 10 && shown.box.width > 640 && shown.box.right <= 1280 && shown.box.bottom <= 800,
            `the stand-in is not readable in the window: ${JSON.stringify(shown)}`);
      check(shown.written === '', 'the game drew before its WebAssembly arrived');
      // A screen reader hears of the load once it has lasted a moment, and once.
      await page.waitForFunction(() => document.querySelector('#loading [role=status]')?.textContent === 'Loading the game…',
                                 {timeout: kTimeout});
      const tree = JSON.stringify(await page.accessibility.snapshot());
      check(tree.split('Loading the game').length === 2, `the loading line is not read once: ${tree}`);
      const standIn = (await page.evaluate(() => document.querySelector('#loading pre').textContent)).split('\n');

      release();
      await introductionDrawn(page);
      check(await page.evaluate(() => document.getElementById('loading') === null),
            'the stand-in is left behind after the game drew');
      check(!JSON.stringify(await page.accessibility.snapshot()).includes('Loading the game'),
            'the loading line is still read after the game drew');
      const drawn = await page.evaluate(() => {
        const buffer = window.quentharTerminal.buffer.active;
        return Array.from({length: 25}, (_, y) => buffer.getLine(y).translateToString(false));
      });
      const expected = insideBox(drawn);
      const given = expected.map((_, i) => (standIn[i] || '').trimEnd());
      for (let row = 1; row < 24; ++row) {
        if (row === kPromptRow) continue;
        check(given[row - 1] === expected[row - 1],
              `row ${row} of the stand-in differs from the game's:\n"${given[row - 1]}"\n"${expected[row - 1]}"`);
      }
    }),
  },
];
