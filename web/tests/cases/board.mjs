// How the page is drawn: the board at the largest font that keeps it whole on screens of
// fractional device pixels, the box-drawing characters join up into unbroken lines at the sizes
// the page takes on a desktop and on a phone (read from screenshots as a player sees them), and
// the rules' panel is drawn in the page's dark scheme with a focus line of the page's own, with
// ids of the rules' own, scrolling down only.
import {decodePng} from '../png.mjs';
import {check, kTimeout} from '../harness.mjs';

// The menu's frame: its left and right lines run down columns 0 and 79 from row 1 to row 20.
const kFrameColumns = [0, 79];
const kFrameRows = [1, 20];
// Down a line, each device pixel's share of the light must stay near the line's own: a notch
// or a gap between two rows shows as a dip.
const kLeastShare = 0.75;

// The light of the three device pixels across the line at height y (the line may fall between
// two pixels, each half lit).
function across(png, x, y) {
  let sum = 0;
  for (let dx = -1; dx <= 1; ++dx) sum += Math.max(...png.at(x + dx, y));
  return sum;
}

// For each of the frame's vertical lines: the darkest device pixel down the line, as a share of
// the light in the middle of its first row, and where it is.
export async function frameLines(t) {
  // The fonts loaded, and the last write drawn.
  await t.page.evaluate(() => document.fonts.ready.then(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  })));
  const {screen, ratio} = await t.page.evaluate(() => ({
    screen: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
    ratio: devicePixelRatio,
  }));
  const png = decodePng(Buffer.from(await t.page.screenshot({encoding: 'base64'}), 'base64'));
  const cell = {width: (screen.width * ratio) / 80, height: (screen.height * ratio) / 25};
  const left = screen.left * ratio;
  const top = screen.top * ratio;
  const middleOf = (row) => Math.floor(top + (row + 0.5) * cell.height);
  return kFrameColumns.map((column) => {
    // The line's x: the brightest pixel across its cell, in the middle of a row.
    const y0 = middleOf(kFrameRows[0]);
    let x = Math.ceil(left + column * cell.width);
    for (let i = x; i < left + (column + 1) * cell.width - 1; ++i) {
      if (Math.max(...png.at(i, y0)) > Math.max(...png.at(x, y0))) x = i;
    }
    const light = across(png, x, y0);
    let darkest = {share: 1, y: y0};
    for (let y = y0; y <= middleOf(kFrameRows[1]); ++y) {
      const share = across(png, x, y) / light;
      if (share < darkest.share) darkest = {share, y};
    }
    return {column, x, light, share: darkest.share, row: Math.floor((darkest.y - top) / cell.height),
            y: darkest.y - Math.round(top)};
  });
}

// The characters whose vertical stroke runs up from the middle of the cell, and down from it.
const kUp = '│├┤┼└┘┴';
const kDown = '│├┤┼┌┐┬';
// From row to row a vertical line's edges may differ by so much (device pixels) at most.
const kMostStep = 0.5;

// Where the lit pixels across a line at height y begin and end, to a fraction of a device pixel
// (each edge where the light crosses half the line's peak): the line lies near `x`.
function edgesAt(png, x, y) {
  const light = (i) => Math.max(...png.at(i, y));
  let peak = x;
  for (let i = x - 3; i <= x + 3; ++i) if (light(i) > light(peak)) peak = i;
  const half = light(peak) / 2;
  if (half === 0) return null;
  let left = peak;
  while (light(left - 1) > half) --left;
  let right = peak;
  while (light(right + 1) > half) ++right;
  // Between the last pixel above half and the first below, as far as the light says.
  const cross = (inside, outside) => (light(inside) - half) / (light(inside) - light(outside));
  return {left: left - cross(left, left - 1) + 0.5, right: right + cross(right, right + 1) + 0.5};
}

// For each of the frame's columns on the screen shown: the edges of its vertical lines in each
// row whose character has one (near the row's top where it runs up, near its bottom where it
// runs down), and how far the edges step from row to row within a line (a frame's side, from
// its top corner to its bottom one: the menu's frame and the status bar's are two lines, one
// drawn bold).
export async function lineSteps(t) {
  await t.page.evaluate(() => document.fonts.ready.then(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  })));
  const {screen, ratio} = await t.page.evaluate(() => ({
    screen: document.querySelector('.xterm-screen').getBoundingClientRect().toJSON(),
    ratio: devicePixelRatio,
  }));
  const rows = await t.screen();
  const png = decodePng(Buffer.from(await t.page.screenshot({encoding: 'base64'}), 'base64'));
  const cell = {width: (screen.width * ratio) / 80, height: (screen.height * ratio) / 25};
  const left = screen.left * ratio;
  const top = screen.top * ratio;
  return kFrameColumns.map((column) => {
    const x = Math.round(left + (column + 0.5) * cell.width);
    const found = [];
    let line = 0;
    rows.forEach((text, row) => {
      const char = text[column];
      if (!kUp.includes(char)) ++line;  // a line begins here (or there is none)
      for (const [arms, at] of [[kUp, 0.12], [kDown, 0.88]]) {
        if (!arms.includes(char)) continue;
        const edges = edgesAt(png, x, Math.floor(top + (row + at) * cell.height));
        if (edges) found.push({row, line, ...edges});
      }
    });
    const spread = (side) => Math.max(...[...new Set(found.map((e) => e.line))].map((n) => {
      const edges = found.filter((e) => e.line === n).map((e) => e[side]);
      return Math.max(...edges) - Math.min(...edges);
    }));
    return {column, rows: found.length, left: spread('left'), right: spread('right'),
            edges: found.map(({row, left, right}) => `${row}:${left.toFixed(2)}-${right.toFixed(2)}`).join(' ')};
  });
}

// The frames' vertical lines keep their place from row to row, whether a row is bold or not
// and whether it holds text or box characters only: on the menu (its frame and the status
// bar's) and on the star map (its heading's rule).
async function expectLinesInPlace(t, where) {
  for (const [screen, keys, [row, col, text]] of [['the menu', '', [14, 27, 'Q']],
                                                   ['the star map', 'm', [20, 27, 'Press any key']]]) {
    await t.type(keys);
    await t.expectText(row, col, text);
    for (const line of await lineSteps(t)) {
      check(line.rows >= 20, `${where}, ${screen}: the line down column ${line.column} is not found: ${line.edges}`);
      check(line.left <= kMostStep && line.right <= kMostStep,
            `${where}, ${screen}: the line down column ${line.column} steps by ${line.left.toFixed(2)} device ` +
            `pixels at its left edge and ${line.right.toFixed(2)} at its right from row to row ` +
            `(row:left-right): ${line.edges}`);
    }
  }
}

async function expectJoinedLines(t, where, scale) {
  if (scale) {
    // The page loaded again at that scale, as a browser on such a screen loads it.
    await t.page.setViewport({...t.page.viewport(), deviceScaleFactor: scale});
    await t.goto();
  }
  await t.passIntroduction();
  for (const line of await frameLines(t)) {
    check(line.light > 0, `${where}: no line down column ${line.column}`);
    check(line.share >= kLeastShare,
          `${where}: the line down column ${line.column} dims to ${(100 * line.share).toFixed(0)} % ` +
          `at device pixel ${line.y} of the board (row ${line.row}): ${JSON.stringify(line)}`);
  }
  await expectLinesInPlace(t, where);
}

// Opens the rules by F1 and checks that their ids are their own (no id of the page's twice:
// the panel's style would dress a heading that took its id), and that the panel scrolls down
// only: nothing in it is wider than its text, and it cannot be scrolled sideways.
async function expectRulesFit(t, where) {
  await t.expectText(2, 25, 'Welcome to Quenthar');
  await t.type('{F1}');
  check(await t.waitUntil(() => document.querySelector('#rules .rules-article') !== null, kTimeout),
        `${where}: F1 does not show the rules`);
  const found = await t.page.evaluate(() => {
    const ids = [...document.querySelectorAll('[id]')].map((element) => element.id);
    const text = /** @type {HTMLElement} */ (document.querySelector('#rules .rules-text'));
    const panel = /** @type {HTMLElement} */ (document.getElementById('rules'));
    const left = text.getBoundingClientRect().left + text.clientLeft;
    const right = left + text.clientWidth;
    const wider = [...text.querySelectorAll('*')].filter((element) => {
      const box = element.getBoundingClientRect();
      return box.width > 0 && (box.left < left - 0.5 || box.right > right + 0.5);
    }).map((element) => `${element.tagName.toLowerCase()}${element.id ? '#' + element.id : ''}`);
    // Scrolled as far down and to the right as it goes.
    text.scrollTop = text.scrollHeight;
    text.scrollLeft = text.scrollWidth;
    panel.scrollLeft = panel.scrollWidth;
    return {twice: ids.filter((id, i) => ids.indexOf(id) !== i), wider: wider.slice(0, 6),
            sideways: [text.scrollLeft, panel.scrollLeft], down: text.scrollTop};
  });
  check(found.twice.length === 0, `${where}: the page has these ids twice with the rules open: ${found.twice.join(', ')}`);
  check(found.wider.length === 0, `${where}: parts of the rules are wider than the panel's text: ${found.wider.join(', ')}`);
  check(found.sideways.every((x) => x === 0), `${where}: the rules panel scrolls sideways: ${JSON.stringify(found)}`);
  check(found.down > 0, `${where}: the rules panel does not scroll down: ${JSON.stringify(found)}`);
}

// Windows on screens of 1.25 and 1.5 device pixels a pixel (laptops set to 125 % and 150 %),
// where the renderer rounds each row up to whole device pixels: a fit that rounded them down
// took a font one size too large here, and the board's last rows went under the footer.
const kScaledWindows = [{width: 1280, height: 390, deviceScaleFactor: 1.5},
                        {width: 1280, height: 342, deviceScaleFactor: 1.25}];

// The board's space (the window above the footer), the board's box, and whether the board one
// font size larger would fit that space.
async function fitOfBoard(t) {
  return t.page.evaluate(() => new Promise((resolve) => {
    const term = window.quentharTerminal;
    const size = term.options.fontSize;
    const space = document.getElementById('board').getBoundingClientRect().toJSON();
    const box = document.querySelector('.xterm-screen').getBoundingClientRect().toJSON();
    term.options.fontSize = size + 1;
    requestAnimationFrame(() => requestAnimationFrame(() => {
      const larger = document.querySelector('.xterm-screen').getBoundingClientRect();
      term.options.fontSize = size;
      resolve({size, space, box, largerFits: larger.width <= space.width && larger.height <= space.height});
    }));
  }));
}

export const boardCases = [
  {
    name: 'board_fits_scaled_screens',
    about: 'on screens of 1.25 and 1.5 device pixels a pixel the board takes the largest font that keeps it whole above the footer',
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      // Each window smaller than the one before: until the page has fitted the board again,
      // its font is too large for the window.
      for (const window of kScaledWindows) {
        const where = `a ${window.width} x ${window.height} window at ${window.deviceScaleFactor} device pixels a pixel`;
        await t.page.setViewport(window);
        check(await t.waitUntil(({height, deviceScaleFactor}) => {
          const space = document.getElementById('board').getBoundingClientRect();
          const box = document.querySelector('.xterm-screen').getBoundingClientRect();
          return innerHeight === height && devicePixelRatio === deviceScaleFactor &&
                 box.bottom <= space.bottom + 0.5 && box.right <= space.right + 0.5;
        }, kTimeout, window), `${where}: the board does not fit above the footer: ${JSON.stringify(await fitOfBoard(t))}`);
        const fit = await fitOfBoard(t);
        check(!fit.largerFits, `${where}: a larger font fits: ${JSON.stringify(fit)}`);
      }
    },
  },
  {
    name: 'box_lines_join_desktop',
    page: 'shipped',
    about: 'in a desktop window on a screen of twice the pixels the menu frame\'s vertical lines run unbroken',
    run: (t) => expectJoinedLines(t, 'a 1280 x 800 window at 2 device pixels a pixel', 2),
  },
  {
    name: 'box_lines_join_phone',
    page: 'shipped',
    device: 'iPhone 13 landscape',
    about: 'on a phone in landscape the menu frame\'s vertical lines run unbroken from row to row',
    run: (t) => expectJoinedLines(t, 'an iPhone 13 in landscape'),
  },
  // Firefox ESR (through WebDriver BiDi), at two sizes: it drew the bold rows' box characters
  // wider, so that their lines stepped at the right edge.
  {
    name: 'box_lines_join_firefox_desktop',
    page: 'shipped',
    browser: 'firefox',
    about: 'in Firefox, a desktop window on a screen of twice the pixels: the frames\' vertical lines run unbroken and in place',
    run: (t) => expectJoinedLines(t, 'Firefox, a 1280 x 800 window at 2 device pixels a pixel', 2),
  },
  {
    name: 'box_lines_join_firefox_window',
    page: 'shipped',
    browser: 'firefox',
    about: 'in Firefox, a 1280 x 800 window: the frames\' vertical lines run unbroken and in place',
    run: (t) => expectJoinedLines(t, 'Firefox, a 1280 x 800 window'),
  },
  {
    name: 'rules_panel_fits_desktop',
    page: 'shipped',
    about: 'the rules\' ids are their own, none the page\'s, and their panel scrolls down only, in a desktop window',
    run: (t) => expectRulesFit(t, 'a 1280 x 800 window'),
  },
  {
    name: 'rules_panel_fits_phone',
    page: 'shipped',
    device: 'Pixel 5',
    about: 'the rules\' ids are their own, none the page\'s, and their panel scrolls down only, on a phone in portrait',
    run: (t) => expectRulesFit(t, 'a Pixel 5 in portrait'),
  },
  {
    name: 'rules_panel_dark',
    page: 'shipped',
    about: 'the rules\' panel asks for dark scroll bars and controls and marks its focus with the page\'s own line',
    run: async (t) => {
      await t.expectText(2, 25, 'Welcome to Quenthar');
      await t.type('{F1}');
      check(await t.waitUntil(() => document.getElementById('rules')?.open &&
                                    document.getElementById('rules').contains(document.activeElement), kTimeout),
            'F1 does not show the rules with the focus in them');
      const drawn = await t.page.evaluate(() => {
        const focused = getComputedStyle(document.activeElement);
        return {scheme: getComputedStyle(document.getElementById('rules')).colorScheme,
                outline: `${focused.outlineStyle} ${focused.outlineColor} ${focused.outlineWidth}`};
      });
      check(drawn.scheme === 'dark', `the panel's colour scheme is "${drawn.scheme}"`);
      check(drawn.outline === 'solid rgb(255, 255, 0) 2px', `the focused part of the panel has the outline ${drawn.outline}`);
    },
  },
];
