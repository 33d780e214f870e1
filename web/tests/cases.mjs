// The browser tests: a table of cases, each playing the real page in a real browser. Cases on
// the test page start from a prepared position given in the page's address (the test driver's
// options); cases on the shipped page play it as a player does.
import {boardCases} from './cases/board.mjs';
import {keyboardCases} from './cases/keyboard.mjs';
import {loadingCases} from './cases/loading.mjs';
import {parityCases} from './cases/parity.mjs';
import {phoneKeyboardCases} from './cases/phone-keyboards.mjs';
import {readerCases} from './cases/reader.mjs';
import {screenCases} from './cases/screens.mjs';
import {surrogateCases} from './cases/surrogates.mjs';
import {touchCases} from './cases/touch.mjs';
import {updateCases} from './cases/updates.mjs';
import {check, kTimeout} from './harness.mjs';
import {decodePng} from './png.mjs';

const kMenuTitle = [0, 27, '[Welcome to Sol]'];
const kPopupRow = 11;  // the text row of a pop-up at row 10, column 20
const kPopupCol = 21;
const kStrikeOnRepair = 'credits=100000000&damage=10&roll-range=1';

async function atMenu(t, title = kMenuTitle) {
  await t.expectText(...title);
  await t.expectText(14, 27, 'Q');
}

// The status bar's balance and bays.
async function expectStatus(t, account, bays) {
  await t.expectText(23, 1, `Account: ${account} cr.`);
  await t.expectText(23, 66, `Bays: ${bays} / 20`);
}

// Keys sent during the pop-up that follows `answer` must not reach the screen after it.
async function typeDuringPopup(t, answer, popup, keys) {
  await t.type(answer);
  await t.expectText(kPopupRow, kPopupCol, popup);
  await t.type(keys);
}

// Pastes `text` on the board and returns how many bytes reached the program's input queue. A
// queue that takes a megabyte holds the page for seconds while the game reads it: the page
// must hand it no more than a terminal's input buffer holds (4096 bytes).
async function pasteIntoGame(t, text, times = 1) {
  return t.page.evaluate((pasted, count) => {
    const queue = window.quentharTestProgram.quentharInput;
    const push = queue.push;
    let bytes = 0;
    queue.push = (data) => {
      bytes += data.length;
      push(data);
    };
    try {
      for (let i = 0; i < count; ++i) window.quentharTerminal.paste(pasted);
    } finally {
      queue.push = push;
    }
    return bytes;
  }, text, times);
}

// `times` pastes of `text`, one after the other before the game reads any.
async function expectPasteBounded(t, text, times = 1) {
  const bytes = await pasteIntoGame(t, text, times);
  check(bytes > 0 && bytes <= 4096,
        `${times} paste(s) of ${text.length} characters put ${bytes} bytes in the game's queue`);
}

// The page says that a paste was more than the game takes at once.
async function expectPasteCut(t) {
  check(await t.waitUntil(() => {
    const notice = document.querySelector('.input-cut');
    return notice instanceof HTMLElement && !notice.hidden && notice.textContent.includes('only its first 4 KB');
  }, kTimeout), 'the page does not say that the paste was cut');
}

// The colours of the cells from (row, col), `width` of them, as the player sees them with the
// page's blinking frozen `ms` into its second-long cycle: the shares of their device pixels in
// the run's red, in white and in black.
async function blinkColours(t, row, col, width, ms) {
  await t.page.evaluate((time) => new Promise((resolve) => {
    for (const animation of document.getAnimations()) {
      if (animation.animationName !== 'blink-cover') continue;
      animation.pause();
      animation.currentTime = time;
    }
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }), ms);
  const screen = await t.page.evaluate(() => document.querySelector('.xterm-screen').getBoundingClientRect().toJSON());
  const png = decodePng(Buffer.from(await t.page.screenshot({encoding: 'base64'}), 'base64'));
  const cell = {width: screen.width / 80, height: screen.height / 25};
  const counts = {red: 0, white: 0, black: 0, all: 0};
  // A pixel in from each side: the cells' edges may blend with their neighbours'.
  for (let y = Math.ceil(screen.top + row * cell.height) + 1; y < screen.top + (row + 1) * cell.height - 1; ++y) {
    for (let x = Math.ceil(screen.left + col * cell.width) + 1; x < screen.left + (col + width) * cell.width - 1; ++x) {
      const [r, g, b] = png.at(x, y);
      ++counts.all;
      if (Math.abs(r - 0xcd) < 30 && g < 40 && b < 40) ++counts.red;
      else if (Math.min(r, g, b) > 200) ++counts.white;
      else if (Math.max(r, g, b) < 50) ++counts.black;
    }
  }
  return {red: counts.red / counts.all, white: counts.white / counts.all, black: counts.black / counts.all};
}

const typedAheadCases = [
  {
    what: 'the Arrival Report',
    query: '',
    reach: async (t) => {
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      // In one go, as a fast typist's keys arrive: the second Enter would dismiss the report
      // unseen.
      await t.page.evaluate(() => window.quentharTerminal.input('2\r\r'));
    },
    waiting: [20, 20, 'Press any key to enter Alpha Centauri'],
    neverShown: '[Welcome to Alpha Centauri]',
  },
  {
    what: 'a counter-offer',
    query: kStrikeOnRepair + '&popup-ms=1500',
    reach: async (t) => {
      await atMenu(t);
      await t.type('R');
      await t.expectText(8, 30, 'Repair Ship? (Y/N)');
      // An Enter during the thanks would be an empty offer, and rejected.
      await typeDuringPopup(t, 'y', 'Your ship has been repaired', '{Enter}');
    },
    waiting: [6, 10, 'Enter your counter-offer: '],
    neverShown: 'Offer Rejected!',
  },
];

const pageCases = [
  {
    name: 'introduction_to_menu',
    page: 'shipped',
    about: 'the shipped page starts the introduction at 80 x 25 and reaches the menu',
    run: async (t) => {
      await t.expectText(2, 25, 'Welcome to Quenthar');
      const size = await t.page.evaluate(() => [window.quentharTerminal.cols, window.quentharTerminal.rows]);
      check(size[0] === 80 && size[1] === 25, `the terminal is ${size[0]} x ${size[1]}`);
      check(await t.page.evaluate(() => document.title) === 'Quenthar', 'the title is not Quenthar');
      const intro = await t.cell(5, 5);
      check(intro.bg === 4, `the introduction is not on blue: ${JSON.stringify(intro)}`);
      await t.expectText(20, 25, 'Press any key to continue...');
      check((await t.cell(20, 25)).inverse, 'the continuation prompt is not in reverse');
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      await t.type('x');
      await atMenu(t);
      await expectStatus(t, '2,000,000', 0);
      const letter = await t.cell(5, 27);
      check(letter.char === 'B' && letter.fg === 3 && letter.bold,
            `the menu's B is not bold yellow: ${JSON.stringify(letter)}`);
      const frame = await t.cell(22, 0);
      check(frame.fg === 2 && frame.bold && frame.bg === 0,
            `the status frame is not bold green on black: ${JSON.stringify(frame)}`);
      // Screen readers find the board's rows as text.
      check(await t.waitUntil(() => (document.querySelector('.reader [role=table]')
                                         ?.textContent || '').includes('Welcome to Sol'), kTimeout),
            'the accessibility tree lacks the menu');
    },
  },
  {
    name: 'no_command_keys',
    about: '"Invalid command" shows and goes; Escape, F2, a cursor key and Ctrl-C are no command',
    query: 'notice-ms=800',
    run: async (t) => {
      for (const key of ['x', '{Escape}', '{F2}', '{ArrowUp}', '{Ctrl-C}']) {
        await atMenu(t);
        await t.type(key);
        // Text and colours read at one moment: on a busy machine a second look could come
        // after the notice has gone.
        check(await t.waitUntil(() => {
          const buffer = window.quentharTerminal.buffer.active;
          const line = buffer.getLine(buffer.viewportY + 3);
          const cell = line.getCell(27);
          return line.translateToString(false).substr(27, 15) === 'Invalid command' &&
                 cell.isInverse() !== 0 && cell.isBgPalette() && cell.getBgColor() === 1;
        }, kTimeout), `${key}: no "Invalid command" in reverse on red:${await t.dump()}`);
        check(await t.waitGone(3, 27, 'Invalid command'), `${key}: the notice stays`);
      }
      await atMenu(t);
    },
  },
  {
    name: 'trading',
    about: 'buy a lot, list the manifest, sell a bay and sell all',
    query: 'lot=0:3:5:40000:40&lot=1:4:10:100000:100',
    run: async (t) => {
      await atMenu(t);
      await t.type('B');
      await t.expectText(0, 27, '[Buy Cargo at Sol]');
      await t.expectText(17, 17, 'Select lot to purchase by number: ');
      await t.type('1');
      await atMenu(t);
      await t.expectText(23, 66, 'Bays: 1 / 20');
      await t.type('B');
      await t.expectText(17, 17, 'Select lot to purchase by number: ');
      await t.type('2');
      await atMenu(t);
      await t.expectText(23, 66, 'Bays: 2 / 20');
      await t.type('L');
      await t.expectText(0, 27, '[Ship Manifest]');
      await t.expectText(4, 4, '1.  Medicine               5      40,000');
      await t.expectText(5, 4, '2.  Gems                   10     100,000');
      await t.expectText(20, 20, 'Press any key');
      await t.type(' ');
      await atMenu(t);
      await t.type('S');
      await t.expectText(20, 17, 'Select cargo bay to sell: ');
      await t.type('1{Enter}');
      await atMenu(t);
      await t.expectText(23, 66, 'Bays: 1 / 20');
      await t.type('S');
      await t.expectText(20, 17, 'Select cargo bay to sell: ');
      await t.type('a{Enter}');
      await atMenu(t);
      await t.expectText(23, 66, 'Bays: 0 / 20');
    },
  },
  {
    name: 'map_status_shipyard',
    about: 'the star map, the ship status and the shipyard',
    query: 'popup-ms=1000',
    run: async (t) => {
      await atMenu(t);
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
      const sol = await t.screen();
      check(sol.some((row) => row.includes('Sol')) && sol.some((row) => row.includes('Alpha Centauri')),
            'the star map lacks its starports');
      await t.type(' ');
      await atMenu(t);
      await t.type('i');
      await t.expectText(2, 10, 'Cargo Capacity: 200 tons');
      await t.expectText(20, 25, 'Press the any key');
      await t.type(' ');
      await atMenu(t);
      await t.type('u');
      await t.expectText(2, 20, 'Select your upgrade below:');
      await t.expectText(17, 17, 'Which upgrade would you like: ');
      await t.type('1');
      await t.expectText(kPopupRow, kPopupCol, 'Ship already has that package');
      await atMenu(t);
    },
  },
  {
    name: 'travel',
    about: 'travel with a typed number and a Backspace, the Arrival Report, back to the menu',
    query: '',
    run: async (t) => {
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      await t.type('3');
      await t.expectText(17, 57, '3');
      await t.type('{Backspace}2');
      await t.expectText(17, 57, '2');
      await t.type('{Enter}');
      await t.expectText(0, 26, 'Arrival Report - Alpha Centauri');
      await t.expectText(3, 4, 'Expenses have been deducted as follows:');
      await t.expectText(20, 20, 'Press any key to enter Alpha Centauri');
      await t.type(' ');
      await atMenu(t, [0, 27, '[Welcome to Alpha Centauri]']);
    },
  },
  {
    name: 'blinking_hull_warning',
    about: 'the hull-damage warning on arrival blinks on the page, white on red',
    query: 'damage=10',
    run: async (t) => {
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      await t.type('2{Enter}');
      await t.expectText(15, 18, 'Docking sensors report damage to the hull');
      const cell = await t.cell(15, 18);
      check(cell.blink && cell.bg === 1, `the warning is not blinking on red: ${JSON.stringify(cell)}`);
      // The page lays a blinking cover over the 41 cells; it alternates with the text.
      check(await t.waitUntil(() => [...document.querySelectorAll('.blink-cover')].some((cover) =>
          getComputedStyle(cover).animationName === 'blink-cover' &&
          Math.abs(cover.getBoundingClientRect().width -
                   41 * document.querySelector('.xterm-screen').getBoundingClientRect().width / 80) < 2),
                              kTimeout), 'no blinking cover over the warning');
      // Its two states: red all over (the text hidden), then white text on red; never black.
      const hidden = await blinkColours(t, 15, 18, 41, 250);
      check(hidden.red > 0.98, `the warning's cover is not its red: ${JSON.stringify(hidden)}`);
      const shown = await blinkColours(t, 15, 18, 41, 750);
      check(shown.red > 0.5 && shown.white > 0.05 && shown.black === 0,
            `the warning does not blink back to white on red: ${JSON.stringify(shown)}`);
    },
  },
  {
    name: 'repair_and_strike',
    about: 'a repair, then a strike settled by a counter-offer',
    query: kStrikeOnRepair + '&popup-ms=1000',
    run: async (t) => {
      await atMenu(t);
      await t.type('R');
      await t.expectText(2, 10, 'Scans show your ship has sustained 10% damage to its hull');
      await t.expectText(8, 30, 'Repair Ship? (Y/N)');
      await t.type('y');
      await t.expectText(kPopupRow, kPopupCol, 'Your ship has been repaired');
      await t.expectText(kPopupRow, kPopupCol, 'The crew has gone on strike!');
      await t.expectText(6, 10, 'Enter your counter-offer: ');
      await t.type('abc{Enter}');
      await t.expectText(kPopupRow, kPopupCol, 'Offer Rejected!');
      // Keys typed during the pop-up would be dropped: the next offer waits for it to go.
      check(await t.waitGone(kPopupRow, kPopupCol, 'Offer Rejected!'), 'the refusal stays');
      await t.expectText(6, 10, 'Enter your counter-offer: ');
      const demand = (await t.screen())[4].match(/pay rate of ([\d,]+) credits/);
      check(demand, 'no demand shown');
      await t.type(demand[1].replaceAll(',', '') + '{Enter}');
      await t.expectText(kPopupRow, kPopupCol, 'Offer Accepted!');
      await atMenu(t);
    },
  },
  {
    name: 'victory',
    about: 'a sale past a billion credits wins, and the program ends in the ended state',
    query: 'credits=999999000&salary=2000000000&bay=0:0:10:1000:100:1',
    run: async (t) => {
      await atMenu(t);
      await t.type('S');
      await t.expectText(20, 17, 'Select cargo bay to sell: ');
      await t.type('1{Enter}');
      await t.expectText(0, 27, 'YOU WIN!!!');
      await t.expectText(10, 28, 'Press any key');
      await t.type(' ');
      check(await t.waitEnded(), 'the page does not show that the game has ended');
    },
  },
  {
    name: 'lease_renewed',
    about: 'the lease runs out after a purchase and is renewed',
    query: 'credits=3000000&lease-time=1.998&lot=0:3:5:40000:40',
    run: async (t) => {
      await atMenu(t);
      await t.type('B');
      await t.expectText(17, 17, 'Select lot to purchase by number: ');
      await t.type('1');
      await t.expectText(1, 25, 'Your lease has expired');
      await t.expectText(10, 20, 'Renew your lease? (Y/N)');
      await t.type('y');
      await atMenu(t);
    },
  },
  {
    name: 'game_over_play_again',
    about: 'arriving with no money is Game Over; play-again starts a new game at Sol',
    query: 'credits=1000',
    run: async (t) => {
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      await t.type('2{Enter}');
      await t.expectText(3, 25, 'Game Over');
      await t.expectText(12, 20, 'Play Again? (Y/N)');
      await t.type('y');
      await atMenu(t);
      await expectStatus(t, '2,000,000', 0);
    },
  },
  ...typedAheadCases.flatMap((test) => [false, true].map((withoutFix) => ({
    name: `typed_ahead_${test.what.toLowerCase().replace(/^(a|the) /, '').replaceAll(' ', '_').replaceAll('-', '_')}` +
          (withoutFix ? '_without_flush_fix' : ''),
    about: withoutFix ?
        `without the flush-input fix, keys typed ahead reach ${test.what} (the test catches it)` :
        `keys typed ahead are dropped before ${test.what}`,
    query: test.query + (withoutFix ? '&quirk=flush' : ''),
    run: async (t) => {
      await test.reach(t);
      if (withoutFix) {
        check(await t.page.waitForFunction((text) => window.quentharOutput.includes(text),
                                           {timeout: kTimeout}, test.neverShown).then(() => true, () => false),
              `without the fix the typed-ahead keys were dropped before ${test.what}`);
        return;
      }
      await t.expectText(...test.waiting);
      // Whatever the game still had to draw is drawn: it waits there, and the keys were not taken.
      await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 200)));
      check(await t.shows(...test.waiting), `${test.what} did not stay:${await t.dump()}`);
      check(!(await t.output()).includes(test.neverShown),
            `a key typed ahead was taken at ${test.what}`);
    },
  }))),
  {
    name: 'window_size',
    about: 'without the window-size fix the game finds no 80 x 25 terminal and refuses to start',
    query: 'intro&quirk=size',
    run: async (t) => {
      check(await t.waitEnded(), 'the game started although the terminal size was unknown');
      // Emscripten's own answer leaves the size as the caller's memory held it.
      check(t.messages.some((text) => text.startsWith('quenthar: the terminal must be at least 80 x 25; it is')),
            `no refusal on the console: ${t.messages.join(' | ')}`);
      check(!(await t.screen()).some((row) => row.includes('Welcome to Quenthar')),
            'the introduction showed');
    },
  },
  {
    name: 'ended_and_new_game',
    page: 'shipped',
    about: 'quitting shows the ended state; Enter starts the introduction again',
    run: async (t) => {
      await t.passIntroduction();
      await atMenu(t);
      await t.type('q');
      check(await t.waitEnded(), 'no ended state after quitting');
      check(await t.page.evaluate(() => document.activeElement.id) === 'new-game',
            'the New game button has not the focus');
      // The tab's title says so, and the board is dimmed, without its cursor (the program's
      // exit shows it; the page then hides it).
      const board = () => t.page.evaluate(() => ({
        title: document.title, opacity: Number(getComputedStyle(document.querySelector('.xterm')).opacity),
        cursor: document.querySelector('.xterm-rows .xterm-cursor') !== null,
      }));
      check(await t.waitUntil(() => document.title === 'Quenthar: the game has ended' &&
                                    Number(getComputedStyle(document.querySelector('.xterm')).opacity) < 1 &&
                                    document.querySelector('.xterm-rows .xterm-cursor') === null, kTimeout),
            `the ended page: ${JSON.stringify(await board())}`);
      await t.type('{Enter}');
      await t.expectText(2, 25, 'Welcome to Quenthar');
      check(!(await t.endedShown()), 'the ended state stays over the new game');
      const playing = await board();
      check(playing.title === 'Quenthar' && playing.opacity === 1, `the new game's page: ${JSON.stringify(playing)}`);
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
    },
  },
  {
    name: 'rules_page',
    page: 'shipped',
    about: 'the page links to the rules, the manual page as HTML, and back',
    run: async (t) => {
      await t.expectText(20, 25, 'Press any key to continue...');
      // During a game the link shows the rules over the board; the page of its own stays.
      await t.page.goto(`${t.origin}/rules.html`, {waitUntil: 'load'});
      const text = await t.page.evaluate(() => document.body.innerText);
      check(text.includes('quenthar - space trading game for the text console'),
            `the rules page lacks the manual: ${text.slice(0, 200)}`);
      check(await t.page.evaluate(() => document.documentElement.lang) === 'en', 'no lang');
      await Promise.all([t.page.waitForNavigation({waitUntil: 'load'}), t.page.click('a[href="./"]')]);
      await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
      await t.expectText(20, 25, 'Press any key to continue...');
    },
  },
  {
    name: 'offline',
    page: 'shipped',
    about: 'once loaded, the service worker serves the page with the server stopped',
    run: async (t) => {
      await t.expectText(2, 25, 'Welcome to Quenthar');
      check(await t.waitUntil(() => navigator.serviceWorker.controller !== null, kTimeout),
            'no service worker took the page');
      await t.stopServer();
      await t.page.reload({waitUntil: 'load'});
      await t.expectText(2, 25, 'Welcome to Quenthar');
      // An address with a query (a link that carries one) opens the same page.
      await t.page.goto(`${t.origin}/?from=a-link`, {waitUntil: 'load'});
      await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
      await t.expectText(2, 25, 'Welcome to Quenthar');
    },
  },
  {
    name: 'paste_1mb_at_prompt',
    about: 'a megabyte of digits pasted at the destination prompt: the game is handed 4 KB of it and ' +
           'takes two, as in the terminal, the page says the paste was cut, and the next keys work',
    run: async (t) => {
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      await expectPasteBounded(t, '9'.repeat(1 << 20));
      check(await t.settled(), 'the game is still reading the paste');
      await t.type('{Backspace}');
      await t.expectText(17, 57, '9 ');
      await expectPasteCut(t);
      await t.type('{Backspace}2{Enter}');
      await t.expectText(0, 26, 'Arrival Report - Alpha Centauri');
    },
  },
  {
    name: 'paste_1mb_at_menu',
    about: 'a megabyte of letters pasted at the menu, in two pastes before the game reads: the game is ' +
           'handed 4 KB of it, "Invalid command" as in the terminal, the page says the paste was cut, and ' +
           'the next key works',
    run: async (t) => {
      await atMenu(t);
      await expectPasteBounded(t, 'x'.repeat(1 << 19), 2);
      check(await t.settled(), 'the game is still reading the paste');
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
      check((await t.output()).includes('Invalid command'), 'the paste\'s first letter was not read as a command');
      await expectPasteCut(t);
      await t.type(' ');
      await atMenu(t);
      await expectStatus(t, '2,000,000', 0);
    },
  },
  {
    name: 'keys_held_through_popups',
    about: 'a key held down through a purchase pop-up buys one lot only',
    query: 'popup-ms=1500&lot=0:3:5:40000:40',
    run: async (t) => {
      await atMenu(t);
      await t.type('B');
      await t.expectText(17, 17, 'Select lot to purchase by number: ');
      await t.type('1');
      await t.expectText(kPopupRow, kPopupCol, 'Thank you for your purchase!');
      for (let i = 0; i < 30; ++i) {
        await t.page.keyboard.down('b');  // auto-repeat: key-down after key-down
      }
      await t.page.keyboard.up('b');
      await atMenu(t);
      await t.expectText(23, 66, 'Bays: 1 / 20');
      await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
      check(await t.shows(...kMenuTitle), `the held key was taken as a command:${await t.dump()}`);
    },
  },
  {
    name: 'hidden_during_pause',
    about: 'the tab hidden and shown again during a pause: the pause ends and play goes on',
    query: 'notice-ms=1500',
    run: async (t) => {
      await atMenu(t);
      await t.type('x');
      await t.expectText(3, 27, 'Invalid command');
      const other = await t.browser.newPage();
      await other.bringToFront();
      check(await t.page.evaluate(() => document.visibilityState) === 'hidden', 'the tab is not hidden');
      await t.page.evaluate(() => new Promise((resolve) => setTimeout(resolve, 300)));
      await t.page.bringToFront();
      await other.close();
      check(await t.waitGone(3, 27, 'Invalid command'), 'the notice stays after the tab is shown');
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
    },
  },
  {
    name: 'window_resized',
    about: 'the window resized during play: the board keeps 80 x 25 and fits the window',
    query: '',
    run: async (t) => {
      await atMenu(t);
      for (const [width, height] of [[640, 400], [1920, 1080], [500, 900]]) {
        await t.page.setViewport({width, height});
        check(await t.waitUntil((w, h) => {
          const box = document.querySelector('.xterm-screen').getBoundingClientRect();
          return box.right <= w && box.bottom <= h && (box.width > 0.85 * w || box.height > 0.85 * (h - 18));
        }, kTimeout, width, height), `the board does not fill a ${width} x ${height} window`);
        // As large as the space allows: the board one font size larger would not fit it.
        const larger = await t.page.evaluate(() => new Promise((resolve) => {
          const term = window.quentharTerminal;
          const size = term.options.fontSize;
          const space = document.getElementById('board').getBoundingClientRect();
          term.options.fontSize = size + 1;
          requestAnimationFrame(() => requestAnimationFrame(() => {
            const box = document.querySelector('.xterm-screen').getBoundingClientRect();
            term.options.fontSize = size;
            resolve({size, fits: box.width <= space.width && box.height <= space.height,
                     box: [box.width, box.height], space: [space.width, space.height]});
          }));
        }));
        check(!larger.fits, `a larger font fits a ${width} x ${height} window: ${JSON.stringify(larger)}`);
        const size = await t.page.evaluate(() => [window.quentharTerminal.cols, window.quentharTerminal.rows]);
        check(size[0] === 80 && size[1] === 25, `the terminal became ${size[0]} x ${size[1]}`);
        check(!(await t.screen()).some((row) => row.includes('Please enlarge')), 'asked to enlarge');
      }
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
    },
  },
  {
    name: 'reload_mid_game',
    page: 'shipped',
    about: 'a reload mid-game asks first, and once that is answered starts a new game',
    run: async (t) => {
      t.page.on('dialog', (dialog) => dialog.accept());
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      await t.type(' ');
      await atMenu(t);
      await t.type('B');
      await t.expectText(17, 17, 'Select lot to purchase by number: ');
      await t.page.reload({waitUntil: 'load'});
      await t.expectText(2, 25, 'Welcome to Quenthar');
      await t.type('  ');
      await atMenu(t);
      await expectStatus(t, '2,000,000', 0);
    },
  },
];

// Cases of other files join the table here, one module a concern.
export const cases = [
  ...pageCases,
  ...keyboardCases,
  ...readerCases,
  ...screenCases,
  ...updateCases,
  ...touchCases,
  ...phoneKeyboardCases,
  ...loadingCases,
  ...boardCases,
  ...surrogateCases,
  ...parityCases,
];
