// How the page is drawn: the box-drawing characters join up into unbroken lines at the sizes
// the page takes on a desktop and on a phone (read from screenshots as a player sees them), and
// the rules' panel is drawn in the page's dark scheme with a focus line of the page's own.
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
}

export const boardCases = [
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
