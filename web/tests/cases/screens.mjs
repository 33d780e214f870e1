// The page knows which screen shows from the name the game gives it, never from the screen's
// texts or colours: every name arrives, in the game's order, and goes with the write that drew
// its screen, also when xterm.js parses that write and the next ones in tasks of their own.
import {check, kTimeout} from '../harness.mjs';

const kMenuTitle = [0, 27, '[Welcome to Sol]'];

// Before the page's own scripts: the names the page gives the board (data-screen), in order,
// each change kept even when several come before the observer hears of them.
function recordScreenNames() {
  window.quentharScreenNames = [];
  document.addEventListener('DOMContentLoaded', () => {
    const board = document.getElementById('board');
    new MutationObserver((records) => {
      records.forEach((record, i) => {
        window.quentharScreenNames.push(records[i + 1] ? records[i + 1].oldValue : board.dataset.screen);
      });
    }).observe(board, {attributeFilter: ['data-screen'], attributeOldValue: true});
  });
}

// From now on xterm.js parses each write in a task of its own, after the one before has been
// parsed: what a slow machine may do with any two writes.
async function parseWritesApart(t) {
  await t.page.evaluate(() => {
    const term = window.quentharTerminal;
    const write = term.write.bind(term);
    let last = Promise.resolve();
    term.write = (data, callback) => {
      last = last.then(() => new Promise((resolve) => setTimeout(() => write(data, () => {
        callback?.();
        resolve();
      }))));
    };
  });
}

// Types `keys`, waits for `shown` and for the game to settle, and returns what the reader's log
// announced meanwhile.
async function announced(t, keys, shown) {
  const before = await t.page.evaluate(() => document.querySelector('.reader-log').childElementCount);
  await t.type(keys);
  await t.expectText(...shown);
  check(await t.settled(), `the game did not settle after "${keys}"`);
  return t.page.evaluate((from) => [...document.querySelector('.reader-log').children].slice(from)
                              .map((line) => line.textContent), before);
}

// Whether leaving now would ask first: the page's question is there only during a game.
async function leavingAsks(t) {
  return t.page.evaluate(() => {
    const leaving = new Event('beforeunload', {cancelable: true});
    window.dispatchEvent(leaving);
    return leaving.defaultPrevented;
  });
}

// Opens the rules and closes them again: the log then holds the one line said on the return.
async function backFromTheRules(t) {
  await t.type('{F1}');
  check(await t.waitUntil(() => document.activeElement.matches('#rules .rules-article p'), kTimeout),
        'the rules did not open');
  await t.type('{Escape}');
  check(await t.waitUntil(() => document.querySelector('.reader-log').childElementCount > 0, kTimeout),
        'nothing is said on the return');
  return t.page.evaluate(() => [...document.querySelector('.reader-log').children].map((line) => line.textContent));
}

// The menu's return: its title (its status row was said with the first menu and has not changed).
const kMenuReturn = 'Welcome to Sol';

export const screenCases = [
  {
    name: 'screen_names_in_order',
    about: 'the page hears every screen\'s name in the order the game shows them, pop-ups and notices included',
    query: 'intro',
    run: async (t) => {
      await t.page.evaluateOnNewDocument(recordScreenNames);
      await t.goto('intro&popup-ms=200&notice-ms=200&lot=0:3:5:40000:40');
      await t.passIntroduction();
      for (const [keys, shown] of [
        ['x', kMenuTitle], ['m', [20, 27, 'Press any key']], [' ', kMenuTitle],
        ['b', [17, 17, 'Select lot to purchase by number: ']], ['1', kMenuTitle],
        ['t', [17, 20, 'Select target star system by number: ']],
        ['2{Enter}', [20, 20, 'Press any key to enter Alpha Centauri']],
        [' ', [0, 27, '[Welcome to Alpha Centauri]']],
      ]) {
        await t.type(keys);
        await t.expectText(...shown);
        check(await t.settled(), `the game did not settle after "${keys}"`);
      }
      const names = await t.page.evaluate(() => window.quentharScreenNames);
      const expected = ['introduction', 'introduction', 'port-menu', 'notice', 'port-menu', 'star-map',
                        'port-menu', 'buy', 'popup', 'port-menu', 'destination', 'arrival-report',
                        'port-menu'];
      check(JSON.stringify(names) === JSON.stringify(expected),
            `the page heard ${JSON.stringify(names)}, not ${JSON.stringify(expected)}`);
    },
  },
  {
    name: 'screen_names_with_writes_parsed_apart',
    about: 'with each write parsed in a task of its own, the menu still comes back briefly and ' +
           'play still begins at the first key past the introduction',
    query: 'intro',
    run: async (t) => {
      await parseWritesApart(t);
      await t.expectText(20, 25, 'Press any key to continue...');
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      check(await t.settled(), 'the introduction did not settle');
      check(!(await leavingAsks(t)), 'leaving asks on the introduction');
      const menu = await announced(t, ' ', [14, 27, 'Q']);
      check(menu.length === 1 && menu[0].startsWith('Welcome to Sol. Buy Cargo.'),
            `the first menu is read as: ${JSON.stringify(menu)}`);
      check(!(await leavingAsks(t)), 'leaving asks before a key has reached the game past the introduction');
      await announced(t, 'm', [20, 27, 'Press any key']);
      check(await leavingAsks(t), 'leaving does not ask once a key has reached the menu');
      const back = await announced(t, ' ', [14, 27, 'Q']);
      check(JSON.stringify(back) === JSON.stringify([kMenuReturn]),
            `the menu's return is read as: ${JSON.stringify(back)}`);
      const map = await announced(t, 'm', [20, 27, 'Press any key']);
      check(map.length === 1 && map[0].startsWith('Starports.'),
            `the star map shown again is read as: ${JSON.stringify(map)}`);
    },
  },
  {
    name: 'reader_prompt_with_the_cursor_at_rest',
    about: 'where nothing is typed the cursor rests at the board\'s end; back from the rules the ' +
           'screen\'s prompt is said, the status row never taken for one',
    query: 'damage=10',
    run: async (t) => {
      await t.expectText(...kMenuTitle);
      check(await t.settled(), 'the menu did not settle');
      const cursorRow = () => t.page.evaluate(() => window.quentharTerminal.buffer.active.cursorY);
      check(await cursorRow() === 24, `the cursor rests on row ${await cursorRow()} at the menu`);
      let said = await backFromTheRules(t);
      check(JSON.stringify(said) === JSON.stringify(['Back to the game: Welcome to Sol']),
            `back at the menu: ${JSON.stringify(said)}`);
      for (const [keys, shown, prompt] of [
        ['m', [20, 27, 'Press any key'], 'Starports. Press any key'],
        [' r', [8, 30, 'Repair Ship? (Y/N)'], 'Sol Drydock. Repair Ship? (Y/N)'],
      ]) {
        await t.type(keys);
        await t.expectText(...shown);
        check(await t.settled(), `the game did not settle after "${keys}"`);
        said = await backFromTheRules(t);
        check(JSON.stringify(said) === JSON.stringify([`Back to the game: ${prompt}`]),
              `back from the rules: ${JSON.stringify(said)}`);
      }
    },
  },
];
