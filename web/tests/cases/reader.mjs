// What a screen reader reads: the browser's own accessibility tree (through the DevTools
// protocol, as assistive technology gets it), read as soon as the terminal's buffer shows the
// screen, never after a wait of its own. The board's rows follow the screen; the live region
// says what changed, a row at a time in reading order, without frames or runs of spaces.
import {check} from '../harness.mjs';

const kFrame = /[\u2500-\u259f]/;
const kLongPause = 'popup-ms=5000&notice-ms=5000';  // the notice or pop-up outlasts any check

// A row of the screen as a reader should say it.
function spoken(row) {
  return row.replace(/[\u2500-\u259f]/g, ' ').replace(/ +/g, ' ').trim();
}

// The page's accessibility tree: every text it exposes, the rows of its first list, and the
// text of each live region, a text node a line.
async function accessibility(t) {
  const client = await t.page.createCDPSession();
  try {
    const {nodes} = await client.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const read = {texts: [], lists: [], live: []};
    const textOf = (node) => (node.role?.value === 'StaticText' && !node.ignored ? [node.name.value] : [])
        .concat(...(node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(textOf));
    const walk = (node, inLive) => {
      if (!node) return;
      const live = node.properties?.find((p) => p.name === 'live')?.value.value;
      if (!node.ignored) {
        if (node.role?.value === 'StaticText') read.texts.push(node.name.value);
        if (!inLive && live && live !== 'off') {
          read.live.push(textOf(node));
          inLive = true;
        }
        if (node.role?.value === 'list') {
          read.lists.push((node.childIds || []).map((id) => byId.get(id))
                              .filter((item) => item && !item.ignored).map((item) => textOf(item).join('')));
        }
      }
      for (const id of node.childIds || []) walk(byId.get(id), inLive);
    };
    walk(nodes.find((node) => !node.parentId), false);
    return read;
  } finally {
    await client.detach();
  }
}

// The lines a live region gained: what follows the longest stretch of the old lines that the
// new ones begin with (the oldest lines may have been dropped).
function added(before, after) {
  for (let dropped = 0; dropped <= before.length; ++dropped) {
    const kept = before.slice(dropped);
    if (kept.every((line, i) => after[i] === line)) return after.slice(kept.length);
  }
  return after;
}

// Types `keys`, waits for `shown` in the buffer, then reads the accessibility side at once.
// Returns the lines announced, the rows before and after.
async function press(t, keys, shown) {
  const before = await t.screen();
  const announced = (await accessibility(t)).live.flat();
  await t.type(keys);
  await t.expectText(...shown);
  const read = await accessibility(t);
  const after = await t.screen();
  check(after[shown[0]].substr(shown[1], shown[2].length) === shown[2],
        `"${shown[2]}" went before its check ended`);
  check(read.live.length === 1, `${read.live.length} live regions: ${JSON.stringify(read.live)}`);
  return {lines: added(announced, read.live[0]), read, before, after};
}

// Nothing a reader reads has a frame or a run of spaces, and the board's rows are the screen's.
function expectClean({read, after}) {
  const framed = read.texts.filter((text) => kFrame.test(text));
  check(framed.length === 0, `frames are read: ${JSON.stringify(framed.slice(0, 3))}`);
  const spaced = read.live.flat().filter((text) => / {2}/.test(text));
  check(spaced.length === 0, `runs of spaces are announced: ${JSON.stringify(spaced.slice(0, 3))}`);
  const rows = after.map(spoken).filter((row) => row !== '');
  check(read.lists.length === 1, `${read.lists.length} lists of rows are read`);
  check(JSON.stringify(read.lists[0]) === JSON.stringify(rows),
        `the rows read are not the screen's:\n${read.lists[0].join('\n')}\n---\n${rows.join('\n')}`);
}

async function atMenu(t) {
  await t.expectText(0, 27, '[Welcome to Sol]');
  await t.expectText(14, 27, 'Q');
}

export const readerCases = [
  {
    name: 'reader_star_map',
    about: 'M: the star map is announced as its changed rows, in order, without frames or spaces',
    run: async (t) => {
      await atMenu(t);
      const map = await press(t, 'm', [20, 27, 'Press any key']);
      expectClean(map);
      // Every row the map changed, in reading order; the rows it left alone are not said.
      const changed = map.after.map((row, y) => (row !== map.before[y] ? spoken(row) : ''));
      let y = -1;
      for (const line of map.lines) {
        const next = changed.findIndex((row, i) => i > y && row !== '' && row.includes(line));
        check(next > y, `"${line}" is not a changed row after row ${y}: ${JSON.stringify(map.lines)}`);
        y = next;
      }
      const rows = changed.filter((row) => row !== '');
      check(map.lines.length === rows.length, `${map.lines.length} lines said for ${rows.length} changed rows`);
      check(map.lines.some((line) => line.includes('Alpha Centauri')), 'the map\'s stars are not said');
      const unchanged = spoken(map.after[23]);
      check(unchanged.includes('Account') && !map.lines.includes(unchanged), 'an unchanged row is said again');
    },
  },
  {
    name: 'reader_popup',
    about: 'a pop-up is announced as its text only, and the rows read have no frame',
    query: kLongPause,
    run: async (t) => {
      await atMenu(t);
      await t.type('u');
      await t.expectText(17, 17, 'Which upgrade would you like: ');
      const popup = await press(t, '1', [11, 21, 'Ship already has that package']);
      expectClean(popup);
      check(JSON.stringify(popup.lines) === JSON.stringify(['Ship already has that package']),
            `the pop-up is announced as ${JSON.stringify(popup.lines)}`);
    },
  },
  {
    name: 'reader_invalid_command',
    about: 'every "Invalid command", the first after the menu appears too, is read while it shows',
    query: kLongPause,
    run: async (t) => {
      // Straight after the menu appears, as a player who knows the game types.
      await atMenu(t);
      for (const key of ['x', '{F2}', 'z']) {
        const notice = await press(t, key, [3, 27, 'Invalid command']);
        expectClean(notice);
        check(JSON.stringify(notice.lines) === JSON.stringify(['Invalid command']),
              `${key}: the notice is announced as ${JSON.stringify(notice.lines)}`);
        check(await t.waitGone(3, 27, 'Invalid command'), `${key}: the notice stays`);
        await atMenu(t);
      }
    },
  },
];
