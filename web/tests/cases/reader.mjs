// What a screen reader reads: the browser's own accessibility tree (through the DevTools
// protocol, as assistive technology gets it), read as soon as the terminal's buffer shows the
// screen, never after a wait of its own. The board's rows follow the screen; the log says what
// changed, one announcement per write with the rows in reading order, without frames or runs of
// spaces, and numbers and symbols in words. (What Orca itself says: screenreader.mjs.)
import {check, kTimeout} from '../harness.mjs';

const kFrame = /[\u2500-\u259f]/;
const kLongPause = 'popup-ms=5000&notice-ms=5000';  // the notice or pop-up outlasts any check

// A row of the screen as a reader should say it, word for word.
function spoken(row) {
  return row.replace(/[\u2500-\u259f]/g, ' ').replace(/ +/g, ' ').trim();
}

// Words the page says its own way: symbols, units, abbreviations, a title's brackets and dash.
const kSaidOtherwise = /[°%/[\]]|^(?:cr\.|yrs\.|ly|-|Bays:)/;
// What identifies a row in what is read: its first words, up to three, and up to the first that
// the page says otherwise.
function opening(row) {
  const words = spoken(row).split(' ').slice(0, 3);
  const cut = words.findIndex((word) => kSaidOtherwise.test(word));
  return words.slice(0, cut < 0 ? words.length : cut).join(' ');
}
// What was read, with the pauses between a row's columns left out.
const unpaused = (text) => text.replace(/,(?= )/g, '');

// The page's accessibility tree: every text it exposes, each table's rows (a row's cells, each
// with its role and text), and each live region's role and texts, a text node a line.
async function accessibility(t) {
  const client = await t.page.createCDPSession();
  try {
    const {nodes} = await client.send('Accessibility.getFullAXTree');
    const byId = new Map(nodes.map((node) => [node.nodeId, node]));
    const read = {texts: [], tables: [], live: []};
    const textOf = (node) => (node.role?.value === 'StaticText' && !node.ignored ? [node.name.value] : [])
        .concat(...(node.childIds || []).map((id) => byId.get(id)).filter(Boolean).map(textOf));
    const walk = (node, inLive) => {
      if (!node) return;
      const live = node.properties?.find((p) => p.name === 'live')?.value.value;
      if (!node.ignored) {
        if (node.role?.value === 'StaticText') read.texts.push(node.name.value);
        if (!inLive && live && live !== 'off') {
          read.live.push({role: node.role?.value, texts: textOf(node)});
          inLive = true;
        }
        if (node.role?.value === 'table') {
          const children = (parent) => (parent.childIds || []).map((id) => byId.get(id)).filter((child) => child && !child.ignored);
          read.tables.push(children(node).filter((row) => row.role?.value === 'row')
                               .map((row) => children(row).map((cell) => ({role: cell.role?.value, text: textOf(cell).join('')}))));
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

// The board's rows as read, a row's cells one after the other.
const rowTexts = (read) => read.tables[0].map((cells) => cells.map(({text}) => text).filter((text) => text !== '').join(' '));

// The lines a live region gained: what follows the longest stretch of the old lines that the
// new ones begin with (the oldest lines may have been dropped).
function added(before, after) {
  for (let dropped = 0; dropped <= before.length; ++dropped) {
    const kept = before.slice(dropped);
    if (kept.every((line, i) => after[i] === line)) return after.slice(kept.length);
  }
  return after;
}

const logOf = (read) => read.live.find(({role}) => role === 'log');

// Types `keys`, waits for `shown` in the buffer, then reads the accessibility side at once.
// Returns the announcements added to the log, the rows before and after.
async function press(t, keys, shown) {
  const before = await t.screen();
  const announced = logOf(await accessibility(t))?.texts || [];
  await t.type(keys);
  await t.expectText(...shown);
  const read = await accessibility(t);
  const after = await t.screen();
  const places = await t.page.evaluate(rowPlaces);
  check(after[shown[0]].substr(shown[1], shown[2].length) === shown[2],
        `"${shown[2]}" went before its check ended`);
  const log = logOf(read);
  check(log && read.live.filter(({role}) => role === 'log').length === 1,
        `not one log: ${JSON.stringify(read.live)}`);
  return {lines: added(announced, log.texts), read, before, after, places};
}

// Where the board's rows that are read lie, against the screen rows they stand for: touch and
// mouse exploration (TalkBack, VoiceOver) read the row under the finger.
function rowPlaces() {
  const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
  const height = screen.height / 25;
  return [...document.querySelectorAll('.reader [role=table] > [role=row]')].map((item, y) => {
    const box = item.getBoundingClientRect();
    return {y, shown: !item.hidden, text: item.textContent,
            inside: box.height > 0.5 * height && box.top >= screen.top + y * height - 1 &&
                    box.bottom <= screen.top + (y + 1) * height + 1 &&
                    box.left >= screen.left - 1 && box.right <= screen.right + 1};
  }).filter(({shown}) => shown);
}

// Nothing a reader reads has a frame, a run of spaces or a symbol it would say badly, and the
// board's rows are the screen's.
function expectClean({read, after, places}) {
  const framed = read.texts.filter((text) => kFrame.test(text));
  check(framed.length === 0, `frames are read: ${JSON.stringify(framed.slice(0, 3))}`);
  const said = read.live.flatMap(({texts}) => texts).concat(read.tables.flat().flat().map(({text}) => text));
  const spaced = said.filter((text) => / {2}/.test(text));
  check(spaced.length === 0, `runs of spaces are read: ${JSON.stringify(spaced.slice(0, 3))}`);
  const symbols = said.filter((text) => /[°%]|\bcr\.|\byrs\.| \/ /.test(text));
  check(symbols.length === 0, `symbols are read as they are drawn: ${JSON.stringify(symbols.slice(0, 3))}`);
  const rows = after.filter((row) => spoken(row) !== '');
  check(read.tables.length === 1, `${read.tables.length} tables of rows are read`);
  const read0 = rowTexts(read);
  check(read0.length === rows.length && rows.every((row, y) => unpaused(read0[y]).startsWith(opening(row))),
        `the rows read are not the screen's:\n${read0.join('\n')}\n---\n${rows.join('\n')}`);
  const astray = places.filter(({inside}) => !inside);
  check(places.length === rows.length && astray.length === 0,
        `${astray.length} of ${places.length} rows read are not over their screen rows: ` +
        `${astray.map(({y, text}) => `${y} "${text.slice(0, 20)}"`).join(', ')}`);
}

// `rows` (screen rows) are said in `text` in their order.
function expectInOrder(text, rows, what) {
  const speech = unpaused(text);
  let at = 0;
  for (const row of rows.map(opening).filter((opened) => opened !== '')) {
    const found = speech.indexOf(row, at);
    check(found >= 0, `${what}: "${row}" is not said after what came before it: ${text}`);
    at = found + row.length;
  }
}

async function atMenu(t) {
  await t.expectText(0, 27, '[Welcome to Sol]');
  await t.expectText(14, 27, 'Q');
}

// A position where the first purchase brings a strike: 20,000,000 credits are 40 salaries, the
// threshold draw 0 strikes, and draw 1000 of roll range 100 asks for 1,500,000 credits.
const kStrike = 'credits=20000000&roll-range=100&play-script=0,1000&lot=0:4:10:100000:100';

// From the menu, the purchase that brings the strike, to the negotiation's prompt.
async function toNegotiation(t) {
  await atMenu(t);
  await press(t, 'b', [17, 17, 'Select lot to purchase by number: ']);
  await t.type('1');
  await t.expectText(6, 10, 'Enter your counter-offer: ', 30000);
  check(await t.settled(), 'the negotiation does not wait for an offer');
}

export const readerCases = [
  {
    name: 'reader_star_map',
    about: 'M: the star map is one announcement of its changed rows, in order, without frames or spaces',
    run: async (t) => {
      await atMenu(t);
      const map = await press(t, 'm', [20, 27, 'Press any key']);
      expectClean(map);
      // A long table: its title, its prompt and how many rows of what, not the rows.
      check(JSON.stringify(map.lines) === JSON.stringify([
        'Starports. Press any key. 11 rows of No., Name, Trade Class, Distance, Direction, Spectral Class. F4 reads them all']),
            `the map is announced as ${JSON.stringify(map.lines)}`);
      // F4: every row the map changed, in reading order, in one announcement; the game sees
      // nothing of it.
      const before = await t.page.evaluate(() => document.querySelector('.reader-log').childElementCount);
      await t.type('{F4}');
      check(await t.waitUntil((n) => document.querySelector('.reader-log').childElementCount > n, kTimeout, before),
            'F4 reads nothing');
      const all = logOf(await accessibility(t)).texts.slice(-1)[0];
      const changed = map.after.filter((row, y) => row !== map.before[y] && spoken(row) !== '');
      expectInOrder(all, changed, 'the map');
      check(all.includes('Alpha Centauri, NA,I, 4.364, 234 degrees, G2V.'),
            `a star's row is not said with pauses and degrees: ${all}`);
      await t.expectText(20, 27, 'Press any key');
      check(await t.settled(), 'the game does not wait on the map after F4');
    },
  },
  {
    name: 'reader_sentences_and_menu_return',
    about: 'wrapped sentences are not broken by pauses; the menu comes back by its title and status row',
    query: 'intro',
    run: async (t) => {
      await t.expectText(20, 25, 'Press any key to continue...');
      const intro = logOf(await accessibility(t)).texts.find((text) => text.includes('Welcome to Quenthar'));
      check(intro && intro.includes('a 2-year lease for a merchant starship. This leaves you') &&
            intro.includes('Welcome to Quenthar. You have just'), `the introduction is read as: ${intro}`);
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      const menu = await press(t, ' ', [14, 27, 'Q']);
      check(menu.lines.length === 1 && menu.lines[0].startsWith('Welcome to Sol. Buy Cargo. Sell Cargo.') &&
            menu.lines[0].endsWith('Quit. Account: 2,000,000 credits, Time: 0.000 years, 0 of 20 bays'),
            `the first menu is read as: ${JSON.stringify(menu.lines)}`);
      await press(t, 'm', [20, 27, 'Press any key']);
      const back = await press(t, ' ', [14, 27, 'Q']);
      // The status row was said with the first menu and has not changed since.
      check(JSON.stringify(back.lines) === JSON.stringify(['Welcome to Sol']),
            `the menu's return is read as: ${JSON.stringify(back.lines)}`);
      // A new port's menu is read in full.
      await press(t, 'T', [17, 20, 'Select target star system by number: ']);
      await press(t, '2{Enter}', [20, 20, 'Press any key to enter Alpha Centauri']);
      const port = await press(t, ' ', [14, 27, 'Q']);
      check(port.lines.length === 1 && port.lines[0].startsWith('Welcome to Alpha Centauri. Buy Cargo.'),
            `the menu at a new port is read as: ${JSON.stringify(port.lines)}`);
    },
  },
  {
    name: 'reader_numbers_in_words',
    about: 'numbers and symbols are read as meant: bays, degrees, percent, credits, years, light-years',
    query: 'damage=10',
    run: async (t) => {
      await atMenu(t);
      const said = [];
      for (const [keys, shown] of [['m', [20, 27, 'Press any key']], [' ', [14, 27, 'Q']],
        ['i', [20, 25, 'Press the any key']]]) {
        const step = await press(t, keys, shown);
        expectClean(step);
        said.push(...step.lines, ...rowTexts(step.read));
      }
      for (const words of ['0 of 20 bays', '292 degrees', 'Hull Damage: 10 percent', 'Crew Salary: 500,000 credits per year',
        'Total Distance: 0.000 light-years', 'Lease time remaining: 2.000 years', 'Account: 2,000,000 credits']) {
        check(said.some((text) => text.includes(words)), `"${words}" is not read: ${JSON.stringify(said)}`);
      }
    },
  },
  {
    name: 'reader_rules_return',
    about: 'the rules empty the log while they hide it; back from them one line says the screen and its prompt',
    run: async (t) => {
      await atMenu(t);
      await press(t, 'T', [17, 20, 'Select target star system by number: ']);
      // The key's echo at the prompt: the screen reader's keyboard echo says it, the log not again.
      const echo = await press(t, '2', [17, 57, '2']);
      check(echo.lines.length === 0, `the typed key is announced again: ${JSON.stringify(echo.lines)}`);
      await t.type('{F1}');
      check(await t.waitUntil(() => document.activeElement.matches('#rules .rules-article p'), kTimeout),
            'the rules did not open');
      check(await t.page.evaluate(() => document.querySelector('.reader-log').childElementCount) === 0,
            'the log keeps its lines while the rules hide it');
      await t.type('{Escape}');
      check(await t.waitUntil(() => document.querySelector('.reader-log').childElementCount > 0, kTimeout),
            'nothing is said on the return');
      const log = logOf(await accessibility(t)).texts;
      check(JSON.stringify(log) === JSON.stringify(['Back to the game: Starports. Select target star system by number: 2']),
            `the return says: ${JSON.stringify(log)}`);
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
  {
    name: 'reader_colour_in_words',
    about: 'what only colour or blink shows is said: the fitted engine, an empty lot, the hull warning',
    query: 'engine=2&empty-lot=3&damage=10',
    run: async (t) => {
      await atMenu(t);
      const yard = await press(t, 'u', [17, 17, 'Which upgrade would you like: ']);
      expectClean(yard);
      check(yard.lines.length === 1 && yard.lines[0].includes('3. Einsteinium Drive Mk. I, 100c, 220, 3,750,000 credits, fitted.') &&
            !/Ion Drive|Mk. II,/.test(yard.lines[0]), `the shipyard is announced as ${JSON.stringify(yard.lines)}`);
      const rows = rowTexts(yard.read);
      check(rows.filter((row) => row.endsWith(', fitted')).length === 1 && rows.some((row) => row.startsWith('3. Einsteinium') && row.endsWith(', fitted')),
            `the rows do not mark the fitted engine once: ${JSON.stringify(rows)}`);
      await t.type('{Enter}');
      await atMenu(t);
      const buy = await press(t, 'b', [17, 17, 'Select lot to purchase by number: ']);
      check(buy.lines.length === 1 && buy.lines[0].includes('4. EMPTY, nothing for sale.'),
            `an empty lot is announced as ${JSON.stringify(buy.lines)}`);
      await t.type('{Enter}');
      await atMenu(t);
      await press(t, 't', [17, 20, 'Select target star system by number: ']);
      const report = await press(t, '2{Enter}', [20, 20, 'Press any key to enter Alpha Centauri']);
      check(report.lines.some((line) => line.includes('Warning: Docking sensors report damage to the hull.')),
            `the blinking warning is announced as ${JSON.stringify(report.lines)}`);
    },
  },
  {
    name: 'reader_prompt_again',
    about: 'an answer entered is read back whole; after "Offer Rejected!" the demand and the prompt are said again',
    query: `popup-ms=1300&${kStrike}`,
    run: async (t) => {
      await toNegotiation(t);
      const rejected = await press(t, '150000{Enter}', [11, 21, 'Offer Rejected!']);
      check(JSON.stringify(rejected.lines) === JSON.stringify(['Entered 150000. Offer Rejected!']),
            `the offer and its refusal are announced as ${JSON.stringify(rejected.lines)}`);
      const announced = logOf(rejected.read).texts.length;
      check(await t.waitGone(11, 21, 'Offer Rejected!', 30000), 'the refusal stays');
      check(await t.waitUntil((n) => document.querySelector('.reader-log').childElementCount > n, kTimeout,
                              Math.min(announced, 39)), 'nothing is said when the prompt comes back');
      const again = logOf(await accessibility(t)).texts.slice(-1)[0];
      check(again === 'The crew is asking for a pay rate of 1,500,000 credits. Enter your counter-offer:',
            `the prompt comes back as: ${again}`);
    },
  },
  {
    name: 'reader_status_once',
    about: 'after a purchase the thanks are said alone and the status once, with the menu',
    query: 'popup-ms=300',
    run: async (t) => {
      await atMenu(t);
      await press(t, 'b', [17, 17, 'Select lot to purchase by number: ']);
      await t.type('3');
      await t.expectText(23, 72, '1 / 20');
      await atMenu(t);
      check(await t.settled(), 'the menu does not come back');
      const log = logOf(await accessibility(t)).texts;
      const thanks = log.findIndex((line) => line.startsWith('Thank you for your purchase!'));
      check(thanks >= 0 && log[thanks] === 'Thank you for your purchase!', `the thanks are said as ${JSON.stringify(log)}`);
      const after = log.slice(thanks + 1);
      check(after.length === 1 && /^Welcome to Sol\. Account: [\d,]+ credits, Time: 0\.003 years, 1 of 20 bays$/.test(after[0]),
            `after the thanks: ${JSON.stringify(after)}`);
    },
  },
  {
    name: 'reader_strike_notice_first',
    about: 'the strike notice follows the thanks at once; the status they brought is said with the negotiation',
    query: `popup-ms=300&${kStrike}`,
    run: async (t) => {
      await toNegotiation(t);
      const log = logOf(await accessibility(t)).texts;
      const thanks = log.findIndex((line) => line.startsWith('Thank you for your purchase!'));
      const after = log.slice(thanks);
      check(thanks >= 0 && after.length === 3 && after[0] === 'Thank you for your purchase!' &&
            after[1] === 'The crew has gone on strike!' && after[2].startsWith('Salary Negotiatron 5000.') &&
            after[2].endsWith('1,500,000 credits. Account: 19,900,000 credits, Time: 0.003 years, 1 of 20 bays. Enter your counter-offer:'),
            `the purchase and the strike are said as ${JSON.stringify(after)}`);
    },
  },
  {
    name: 'reader_table_columns',
    about: 'a list of numbered rows is a table of its columns under their headings; other rows are their stretches of text',
    query: 'engine=2',
    run: async (t) => {
      await atMenu(t);
      const map = await press(t, 'm', [20, 27, 'Press any key']);
      expectClean(map);
      const rows = map.read.tables[0];
      const heading = rows.find((cells) => cells[0].role === 'columnheader');
      const names = heading?.map(({text}) => text);
      check(JSON.stringify(names) === JSON.stringify(['No.', 'Name', 'Trade Class', 'Distance', 'Direction', 'Spectral Class']) &&
            heading.every(({role}) => role === 'columnheader'), `the map's headings are ${JSON.stringify(heading)}`);
      const stars = rows.filter((cells) => /^\d+$/.test(cells[0].text));
      const distance = names.indexOf('Distance');
      // Each star's distance under "Distance", as the screen shows it in that column.
      const top = map.after.find((row) => row.includes('Distance'));
      const [from, to] = [top.indexOf('Distance'), top.indexOf('Direction')];
      const shown = map.after.filter((row) => /^│ \d+ /.test(row)).map((row) => row.slice(from, to).trim());
      check(stars.length === 11 && stars.every((cells, i) => cells.length === names.length && cells[distance].text === shown[i]),
            `the column under "Distance" is ${JSON.stringify(stars.map((cells) => cells[distance]?.text))}, shown ${JSON.stringify(shown)}`);
      const status = rows[rows.length - 1].map(({text}) => text);
      check(JSON.stringify(status) === JSON.stringify(['Account: 2,000,000 credits', 'Time: 0.000 years', '0 of 20 bays']),
            `the status row's cells are ${JSON.stringify(status)}`);
      await t.type(' ');
      await atMenu(t);
      // A heading of two words over two columns ("Tonnage Price") is parted where they are; the
      // fitted package's mark ends its row.
      const yard = await press(t, 'u', [17, 17, 'Which upgrade would you like: ']);
      const packages = yard.read.tables[0];
      const yardHeading = packages.find((cells) => cells[0].role === 'columnheader')?.map(({text}) => text);
      check(JSON.stringify(yardHeading) === JSON.stringify(['No.', 'Description', 'Speed', 'Tonnage', 'Price']),
            `the shipyard's headings are ${JSON.stringify(yardHeading)}`);
      const fitted = packages.find((cells) => cells[0].text === '3.')?.map(({text}) => text);
      check(JSON.stringify(fitted) === JSON.stringify(['3.', 'Einsteinium Drive Mk. I', '100c', '220', '3,750,000 credits, fitted']),
            `the fitted package's cells are ${JSON.stringify(fitted)}`);
    },
  },
];
