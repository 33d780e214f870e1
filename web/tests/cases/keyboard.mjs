// The page keeps the keyboard and the game: focus and its sign, the keys a terminal sends, the
// browser's own keys, the question before leaving a game, the rules over the board, and the
// contrast of every colour pair the game draws in the palette the page ships.
import {startServer} from '../../tools/serve.mjs';
import {check, kTimeout} from '../harness.mjs';

const kMenu = [0, 27, '[Welcome to Sol]'];

async function atMenu(t) {
  await t.expectText(...kMenu);
  await t.expectText(14, 27, 'Q');
}

// Runs in the page before its scripts: every key-down event is kept (its defaultPrevented is
// read after the dispatch, once every listener has had it), and every byte the page hands the
// program's input queue is recorded.
export function recordInput() {
  window.quentharKeyEvents = [];
  window.quentharInputBytes = [];
  window.addEventListener('keydown', (event) => window.quentharKeyEvents.push(event), true);
  let create;
  Object.defineProperty(window, 'createQuenthar', {
    configurable: true,
    get: () => create,
    set: (factory) => {
      create = (program) => {
        const started = factory(program);
        const queue = program.quentharInput;
        const push = queue.push;
        queue.push = (data) => {
          window.quentharInputBytes.push(...data);
          push(data);
        };
        return started;
      };
    },
  });
}

async function openRecording(t, query) {
  await t.page.evaluateOnNewDocument(recordInput);
  await t.goto(query);
}

// What the program received since the last call, as text, and the key events since then.
async function takeInput(t) {
  return t.page.evaluate(() => {
    const bytes = String.fromCharCode(...window.quentharInputBytes);
    const events = window.quentharKeyEvents.map((event) => ({key: event.key, stopped: event.defaultPrevented}));
    window.quentharInputBytes = [];
    window.quentharKeyEvents = [];
    return {bytes, events};
  });
}

const show = (text) => JSON.stringify(text).replaceAll('\\u001b', 'ESC');

// Presses `key` with the modifiers held.
async function press(t, modifiers, key) {
  for (const modifier of modifiers) await t.page.keyboard.down(modifier);
  await t.page.keyboard.press(key);
  for (const modifier of [...modifiers].reverse()) await t.page.keyboard.up(modifier);
}

const gameHasKeyboard = (t) => t.page.evaluate(() => document.activeElement === window.quentharTerminal.textarea);
const waitGameHasKeyboard = (t) =>
  t.waitUntil(() => document.activeElement === window.quentharTerminal.textarea, kTimeout);
const signShown = (t) => t.page.evaluate(() => {
  const sign = document.querySelector('.focus-sign');
  return sign !== null && !sign.hidden && getComputedStyle(sign).display !== 'none';
});

// A point on the page's black margin, outside the board and every control.
async function marginPoint(t) {
  return t.page.evaluate(() => {
    const screen = document.querySelector('.xterm-screen').getBoundingClientRect();
    if (screen.left > 20) return {x: screen.left / 2, y: screen.top + screen.height / 2};
    return {x: screen.left + screen.width / 2, y: Math.max(2, screen.top / 2)};
  });
}

// The page's server, whose rules.html fails while `rules.fault` says so: 'missing' (404) or
// 'dropped' (the connection closed with no answer, on every try).
async function serveWithFaultyRules(directory, rules) {
  const server = await startServer(directory, 0);
  const [serve] = server.listeners('request');
  server.removeAllListeners('request');
  server.on('request', (request, response) => {
    if (!request.url.startsWith('/rules.html') || !rules.fault) return serve(request, response);
    if (rules.fault === 'dropped') return request.socket.destroy();
    response.writeHead(404, {'Content-Type': 'text/plain'});
    response.end('Not found\n');
  });
  return server;
}

// The keys a terminal sends to the program, and what xterm.js sends for each (cursor keys in
// the application mode the game's curses asks for). F1 and F4 are the page's (the rules, the
// whole screen read), keys the game takes as no command.
const kGameKeys = [
  [[], 'F2', '\x1bOQ'], [[], 'F3', '\x1bOR'], [[], 'F6', '\x1b[17~'],
  [[], 'F7', '\x1b[18~'], [[], 'F8', '\x1b[19~'], [[], 'F9', '\x1b[20~'], [[], 'F10', '\x1b[21~'],
  [[], 'F12', '\x1b[24~'], [[], 'ArrowUp', '\x1bOA'], [[], 'ArrowDown', '\x1bOB'],
  [[], 'ArrowLeft', '\x1bOD'], [[], 'ArrowRight', '\x1bOC'], [[], 'Home', '\x1bOH'],
  [[], 'End', '\x1bOF'], [[], 'PageUp', '\x1b[5~'], [[], 'PageDown', '\x1b[6~'],
  [[], 'Insert', '\x1b[2~'], [[], 'Delete', '\x1b[3~'], [[], 'Tab', '\t'],
  [['Shift'], 'Tab', '\x1b[Z'], [[], 'Escape', '\x1b'], [['Alt'], 'm', '\x1bm'],
  [['Alt'], 'x', '\x1bx'],
];
// The browser's own: full screen, reload, tabs and windows, zoom.
const kBrowserKeys = [
  [[], 'F5'], [[], 'F11'], [['Control'], 'r'], [['Control', 'Shift'], 'R'], [['Control'], 'w'],
  [['Control'], 't'], [['Control'], 'Tab'], [['Control'], '='], [['Control'], '-'],
  [['Control'], '0'],
];

// Relative luminance and contrast ratio (WCAG 2).
function luminance(hex) {
  const channel = (value) => {
    const c = value / 255;
    return c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  };
  const n = parseInt(hex.slice(1), 16);
  return 0.2126 * channel(n >> 16) + 0.7152 * channel((n >> 8) & 255) + 0.0722 * channel(n & 255);
}

function contrast(a, b) {
  const [light, dark] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (light + 0.05) / (dark + 0.05);
}

// Every colour pair on the screen now, as xterm.js draws it with the page's theme: the
// foreground (bold brightens the eight colours), the background, and reverse video swapping them.
function screenColourPairs() {
  const term = window.quentharTerminal;
  const theme = term.options.theme;
  const names = ['black', 'red', 'green', 'yellow', 'blue', 'magenta', 'cyan', 'white'];
  const palette = [...names, ...names.map((name) => 'bright' + name[0].toUpperCase() + name.slice(1))];
  const pairs = {};
  const buffer = term.buffer.active;
  for (let y = 0; y < term.rows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    for (let x = 0; x < term.cols; ++x) {
      const cell = line.getCell(x);
      if (cell.getChars().trim() === '') continue;  // no foreground to read
      let fg = cell.isFgDefault() ? 'foreground' : cell.getFgColor();
      let bg = cell.isBgDefault() ? 'background' : cell.getBgColor();
      if (cell.isInverse()) {
        [fg, bg] = [bg === 'background' ? 'background' : bg, fg === 'foreground' ? 'foreground' : fg];
      }
      if (typeof fg === 'number' && cell.isBold() && fg < 8 && term.options.drawBoldTextInBrightColors) fg += 8;
      const name = (colour) => typeof colour === 'number' ? palette[colour] : colour;
      const key = `${name(fg)} on ${name(bg)}`;
      pairs[key] = pairs[key] || {fg: theme[name(fg)], bg: theme[name(bg)], example: cell.getChars()};
    }
  }
  return pairs;
}

// The screens that draw the game's colours, on the test page: the keys, what then shows, and
// whether to wait for it to go (keys typed during a notice or a pop-up are dropped), and a page
// address to go to first.
const kColourWalk = [
  ['', [2, 25, 'Welcome to Quenthar'], '', 'intro'],
  [' ', [2, 25, 'Starport Trade Classification']],
  ['', kMenu, '', 'credits=100000000&damage=10&popup-ms=1500&notice-ms=1500&lot=0:3:5:40000:40'],
  ['x', [3, 27, 'Invalid command'], 'gone'],
  ['i', [2, 10, 'Cargo Capacity: 200 tons']],
  [' m', [20, 27, 'Press any key']],
  [' B', [17, 17, 'Select lot to purchase by number: ']],
  ['1', [11, 21, 'Thank you for your purchase!'], 'gone'],
  ['u', [17, 17, 'Which upgrade would you like: ']],
  ['1', [11, 21, 'Ship already has that package'], 'gone'],
  ['R', [8, 30, 'Repair Ship? (Y/N)']],
  ['nT', [17, 20, 'Select target star system by number: ']],
  ['2{Enter}', [15, 18, 'Docking sensors report damage to the hull']],
];

export const keyboardCases = [
  {
    name: 'focus_returns_to_the_game',
    page: 'shipped',
    about: 'focus after a margin click, Back from another page and a new game; the page shows when the game lacks it',
    run: async (t) => {
      // Headless, the window has not the system's focus, and focus moves make no events.
      await t.page.emulateFocusedPage(true);
      await t.expectText(20, 25, 'Press any key to continue...');
      check(await gameHasKeyboard(t), 'the game has not the keyboard at the start');
      check(!(await signShown(t)), '"Click to play" shows while the game has the keyboard');
      const focused = await t.page.screenshot({encoding: 'base64'});
      await t.page.evaluate(() => document.activeElement.blur());
      check(await t.waitUntil(() => !document.querySelector('.focus-sign').hidden, kTimeout),
            'no sign when the game loses the keyboard');
      const away = await t.page.evaluate(() => new Promise((resolve) => {
        requestAnimationFrame(() => requestAnimationFrame(() => resolve(
            getComputedStyle(document.querySelector('.xterm')).opacity)));
      }));
      check(Number(away) < 1, `the board is not dimmed: opacity ${away}`);
      const unfocused = await t.page.screenshot({encoding: 'base64'});
      check(unfocused !== focused, 'the page looks the same with and without the keyboard');
      const {x, y} = await marginPoint(t);
      await t.page.mouse.click(x, y);
      check(await waitGameHasKeyboard(t), 'a click on the margin does not give the game the keyboard');
      check(!(await signShown(t)), '"Click to play" stays after the click');
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      await t.type(' ');
      await atMenu(t);
      // Away to another page and Back in the middle of a game (the question is answered).
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
      // As a click on a link would leave it, the focus is on the link when the page goes.
      await t.page.focus('footer a');
      t.page.on('dialog', (dialog) => dialog.accept());
      await t.page.goto(`${t.origin}/rules.html`, {waitUntil: 'load'});
      await t.page.goBack({waitUntil: 'load'});
      await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
      check(await waitGameHasKeyboard(t), 'Back from another page leaves the game without the keyboard');
      const kept = await t.page.evaluate(() => window.quentharOutput !== undefined);
      if (kept) {  // the browser kept the page: the same game goes on
        await t.type(' ');
        await atMenu(t);
      } else {
        await t.recordOutput();
        await t.passIntroduction();
      }
      // A new game after the end.
      await t.type('q');
      check(await t.waitEnded(), 'no ended state after quitting');
      await t.page.click('#new-game');
      await t.expectText(2, 25, 'Welcome to Quenthar');
      check(await waitGameHasKeyboard(t), 'the new game has not the keyboard');
    },
  },
  {
    name: 'keys_reach_the_game',
    about: 'keys a terminal sends reach the game with the browser default stopped; the browser keeps its own',
    run: async (t) => {
      await openRecording(t, 'notice-ms=50');
      await atMenu(t);
      await takeInput(t);
      for (const [modifiers, key, bytes] of kGameKeys) {
        const name = [...modifiers, key].join('+');
        await press(t, modifiers, key);
        check(await t.waitUntil((n) => window.quentharInputBytes.length >= n, kTimeout, bytes.length),
              `${name}: nothing reached the game`);
        const input = await takeInput(t);
        check(input.bytes === bytes, `${name}: the game received ${show(input.bytes)}, not ${show(bytes)}`);
        const down = input.events.find((event) => event.key === key);
        check(down && down.stopped, `${name}: the browser's default was not stopped`);
        check(await gameHasKeyboard(t), `${name}: the game lost the keyboard`);
      }
      check(await t.page.evaluate(() => window.quentharTerminal.options.screenReaderMode), 'screenReaderMode is off');
      // A browser key, then x: the game receives the x alone, and the page left the key alone.
      for (const [modifiers, key] of kBrowserKeys) {
        const name = [...modifiers, key].join('+');
        await press(t, modifiers, key);
        await t.type('x');
        check(await t.waitUntil(() => window.quentharInputBytes.includes(0x78), kTimeout), `${name}: x never arrived`);
        const input = await takeInput(t);
        check(input.bytes === 'x', `${name}: the game received ${show(input.bytes)}`);
        const down = input.events.find((event) => event.key === key);
        check(down && !down.stopped, `${name}: the page stopped the browser's key`);
      }
      // Keys typed during the last x's notice are dropped with it: M only once the program is
      // back at the menu, waiting. (The x may not even be read yet when it is seen queued.)
      check(await t.settled(), 'the game never came back to wait for a key');
      await atMenu(t);
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
    },
  },
  {
    name: 'keys_from_the_page_body',
    about: 'a key typed with the focus on the page\'s body reaches the game once and gives it the keyboard back; the sign says so',
    run: async (t) => {
      await openRecording(t, 'notice-ms=50');
      await t.page.emulateFocusedPage(true);
      await atMenu(t);
      // The sign is in a status region, so that screen readers say it when it shows.
      const sign = await t.page.evaluate(() => {
        const element = document.querySelector('.focus-sign');
        return {text: element.textContent, role: element.closest('[role="status"]') !== null};
      });
      check(sign.text === 'Press Enter or Space on the board, or click it, to play' && sign.role, `the sign: ${JSON.stringify(sign)}`);
      // As a screen reader's browse mode leaves it: the focus on the body. A letter, Enter at
      // a prompt and a cursor key each reach the game once, as the terminal would send them.
      for (const [key, bytes, shown] of [
        ['m', 'm', [20, 27, 'Press any key']], [' ', ' ', kMenu], ['{ArrowUp}', '\x1bOA', kMenu],
        ['T', 'T', [17, 20, 'Select target star system by number: ']], ['3', '3', [17, 57, '3']],
        ['{Backspace}', '\x7f', [17, 57, ' ']], ['2', '2', [17, 57, '2']],
        ['{Enter}', '\r', [0, 26, 'Arrival Report - Alpha Centauri']],
      ]) {
        check(await t.settled(), `${key}: the game never came back to wait for a key`);
        await t.page.evaluate(() => document.activeElement.blur());
        check(await t.waitUntil(() => !document.querySelector('.focus-sign').hidden, kTimeout),
              `${key}: no sign when the game loses the keyboard`);
        await takeInput(t);
        await t.type(key);
        check(await t.waitUntil((n) => window.quentharInputBytes.length >= n, kTimeout, bytes.length),
              `${key}: nothing reached the game`);
        await t.expectText(...shown);
        check((await takeInput(t)).bytes === bytes, `${key}: the game did not receive ${show(bytes)} once`);
        check(await waitGameHasKeyboard(t), `${key}: the game has not the keyboard back`);
        check(!(await signShown(t)), `${key}: the sign stays`);
      }
      // Tab still moves the focus, and a key on a control stays the control's.
      await t.page.evaluate(() => document.activeElement.blur());
      await t.page.focus('footer a');
      await takeInput(t);
      await t.type('x');
      check((await takeInput(t)).bytes === '', 'a key typed on the link reached the game');
    },
  },
  {
    name: 'leaving_asks_during_a_game',
    page: 'shipped',
    about: 'reload asks during a game, not on the introduction nor once the game has ended',
    run: async (t) => {
      // Every question is answered "stay".
      const dialogs = [];
      let asked = null;
      t.page.on('dialog', (dialog) => {
        dialogs.push(dialog.type());
        dialog.dismiss();
        asked?.();
      });
      const reloadWithoutQuestion = async (where) => {
        await t.page.reload({waitUntil: 'load'});
        check(dialogs.length === 0, `${where}: leaving asked (${dialogs})`);
        await t.page.waitForFunction(() => window.quentharTerminal !== undefined);
        await t.recordOutput();
      };
      await t.expectText(20, 25, 'Press any key to continue...');
      await t.type(' ');
      await t.expectText(20, 25, 'Press any key to start');
      await reloadWithoutQuestion('on the introduction');
      await t.passIntroduction();
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
      // Reload during the game: the question comes, and staying keeps the game.
      const question = new Promise((resolve) => {
        asked = () => resolve(true);
        setTimeout(() => resolve(false), kTimeout);
      });
      await t.page.evaluate(() => location.reload());
      check(await question, 'reloading in the middle of a game did not ask');
      check(dialogs[0] === 'beforeunload', `the question was a ${dialogs[0]}`);
      dialogs.length = 0;
      await t.type(' ');
      await atMenu(t);
      await t.type('q');
      check(await t.waitEnded(), 'no ended state after quitting');
      await reloadWithoutQuestion('once the game has ended');
      await t.expectText(2, 25, 'Welcome to Quenthar');
    },
  },
  {
    name: 'rules_over_the_game',
    about: 'the rules open by F1 and by the link in the middle of a game, over it, and give it back the keyboard',
    run: async (t) => {
      await openRecording(t, '');
      await atMenu(t);
      await t.type('T');
      await t.expectText(17, 20, 'Select target star system by number: ');
      await t.type('2');
      const before = await t.screen();
      await takeInput(t);
      const rulesShown = () => t.waitUntil(() => {
        const panel = document.getElementById('rules');
        return panel.open && panel.textContent.includes('quenthar - space trading game for the text console') &&
               panel.contains(document.activeElement);
      }, kTimeout);
      const closed = () => t.waitUntil(() => !document.getElementById('rules').open, kTimeout);
      const hint = await t.page.evaluate(() => document.querySelector('footer a').textContent);
      check(hint.includes('F1'), `the page does not name the rules' key: "${hint}"`);
      await t.type('{F1}');
      check(await rulesShown(), 'F1 does not show the rules');
      await t.type('{Escape}');
      check(await closed(), 'Escape does not close the rules');
      check(await waitGameHasKeyboard(t), 'the game has not the keyboard after the rules');
      await t.page.click('footer a');
      check(await rulesShown(), 'the link does not show the rules');
      check(await t.page.evaluate(() => location.pathname) === '/', 'the link left the game');
      // A click on the rules' text keeps them; one on the board around them closes them.
      await t.page.click('#rules .rules-text');
      check(await t.page.evaluate(() => document.getElementById('rules').open), 'a click on the rules closes them');
      await t.type('{PageDown}{Escape}');
      check(await closed(), 'Escape does not close the rules opened by the link');
      check(await waitGameHasKeyboard(t), 'the game has not the keyboard after the rules');
      await t.type('{F1}');
      check(await rulesShown(), 'F1 does not show the rules again');
      await t.page.mouse.click(4, 4);
      check(await closed(), 'a click beside the rules does not close them');
      check(await waitGameHasKeyboard(t), 'the game has not the keyboard after the rules');
      const input = await takeInput(t);
      check(input.bytes === '', `keys for the rules reached the game: ${show(input.bytes)}`);
      check(JSON.stringify(await t.screen()) === JSON.stringify(before), `the game changed behind the rules:${await t.dump()}`);
      await t.type('{Enter}');
      await t.expectText(0, 26, 'Arrival Report - Alpha Centauri');
    },
  },
  {
    name: 'rules_by_heading',
    about: 'the rules read as headings and paragraphs: F1 focuses the first heading, H and Shift+H move by heading',
    run: async (t) => {
      await atMenu(t);
      await t.type('{F1}');
      const focused = () => t.page.evaluate(() => document.activeElement.textContent);
      check(await t.waitUntil(() => document.activeElement.matches('#rules h2'), kTimeout),
            'F1 does not put the focus on the rules\' first heading');
      check(await focused() === 'NAME', `the first heading is "${await focused()}"`);
      const shape = await t.page.evaluate(() => ({
        sections: document.querySelectorAll('#rules h2').length - 1,  // less the panel's title
        subsections: document.querySelectorAll('#rules h3').length,
        paragraphs: document.querySelectorAll('#rules p').length,
        role: document.querySelector('#rules [role="document"]') !== null,
        port: document.querySelector('#rules h3#port-menu + dl dt')?.textContent,
      }));
      check(shape.sections >= 8 && shape.subsections >= 15 && shape.paragraphs >= 30 && !shape.role && shape.port === 'B',
            `the rules are not headings and paragraphs: ${JSON.stringify(shape)}`);
      for (const [key, heading] of [['h', 'SYNOPSIS'], ['h', 'DESCRIPTION'], ['H', 'SYNOPSIS'], ['H', 'NAME']]) {
        await t.type(key);
        check(await t.waitUntil((text) => document.activeElement.textContent === text, kTimeout, heading),
              `${key} does not move to ${heading}: on "${await focused()}"`);
      }
      await t.type('{Escape}');
      check(await waitGameHasKeyboard(t), 'the game has not the keyboard after the rules');
    },
  },
  (() => {
    const rules = {fault: null};
    return {
      name: 'rules_unavailable',
      about: 'rules that cannot be had (404, the connection dropped) say so in the panel with a link to ' +
             'open them, and the next F1 tries again',
      serve: (directory) => serveWithFaultyRules(directory, rules),
      run: async (t) => {
        // Read from the server, as on a first visit: a service worker would answer from its cache.
        await t.page.setBypassServiceWorker(true);
        await t.goto();
        await atMenu(t);
        // Each a try of its own: the server's answer is said only for the 404.
        for (const [fault, answer] of [['missing', true], ['dropped', false]]) {
          rules.fault = fault;
          await t.type('{F1}');
          check(await t.waitUntil((withAnswer) => {
            const text = document.querySelector('#rules[open] .rules-text');
            const link = text?.querySelector('a[href="rules.html"]');
            return text?.textContent.startsWith('The rules could not be loaded') &&
                   text.textContent.includes('404') === withAnswer && link?.target === '_blank' &&
                   link.textContent === 'open them in a new tab' && link.getBoundingClientRect().height > 0 &&
                   text.contains(document.activeElement);
          }, kTimeout, answer), `${fault}: the panel does not say that the rules could not be loaded, with a link: ` +
                        `${await t.page.evaluate(() => document.getElementById('rules').textContent)}`);
          await t.type('{Escape}');
          check(await waitGameHasKeyboard(t), `${fault}: the game has not the keyboard after the panel`);
        }
        rules.fault = null;
        await t.type('{F1}');
        check(await t.waitUntil(() => document.activeElement.matches('#rules h2') &&
                                      document.activeElement.textContent === 'NAME', kTimeout),
              `the next F1 does not show the rules: ${await t.page.evaluate(() => document.getElementById('rules').textContent)}`);
        await t.type('{Escape}');
        check(await waitGameHasKeyboard(t), 'the game has not the keyboard after the rules');
        await t.type('m');
        await t.expectText(20, 27, 'Press any key');
        // The browser's own lines for the two failures made here, and nothing else.
        const expected = /^console error: Failed to load resource: (the server responded with a status of 404|net::ERR_EMPTY_RESPONSE)/;
        const made = t.problems.filter((problem) => expected.test(problem));
        check(made.length >= 2, `the rules' failures were not met: ${JSON.stringify(t.problems)}`);
        t.problems = t.problems.filter((problem) => !expected.test(problem));
      },
    };
  })(),
  {
    name: 'ended_enter_on_link',
    page: 'shipped',
    about: 'in the ended state Enter on the focused link follows it rather than starting a new game',
    run: async (t) => {
      await t.passIntroduction();
      await t.type('q');
      check(await t.waitEnded(), 'no ended state after quitting');
      // Tab from New game through the footer's controls (the key pad's switch) to the link.
      const onLink = () => t.page.evaluate(() => document.activeElement.matches('footer a'));
      for (let tabs = 0; tabs < 4 && !(await onLink()); ++tabs) await t.type('{Tab}');
      check(await onLink(), 'Tab from New game does not reach the link');
      const followed = t.page.waitForNavigation({waitUntil: 'load', timeout: kTimeout}).then(() => true, () => false);
      await t.type('{Enter}');
      check(await followed && (await t.page.evaluate(() => location.pathname)).endsWith('/rules.html'),
            `Enter on the link did not follow it:${await t.dump().catch(() => '')}`);
    },
  },
  {
    name: 'ended_enter_anywhere',
    about: 'in the ended state Enter starts a new game with the focus on the page\'s body or on the board, ' +
           'and the Enter itself is not the new game\'s first key',
    query: 'intro',
    run: async (t) => {
      const places = {
        body: () => document.activeElement.blur(),
        board: () => window.quentharTerminal.textarea.focus(),
      };
      for (const [where, focus] of Object.entries(places)) {
        await t.passIntroduction();
        await t.type('q');
        check(await t.waitEnded(), `${where}: no ended state after quitting`);
        await t.page.evaluate(focus);
        check(await t.page.evaluate(() => document.activeElement.id !== 'new-game'), `${where}: New game has the focus`);
        await t.type('{Enter}');
        check(await t.waitText(20, 25, 'Press any key to continue...'),
              `${where}: Enter did not start a new game on its first page:${await t.dump()}`);
        check(!(await t.endedShown()), `${where}: the ended state stays over the new game`);
        // The new game waits on its first page: the Enter did not reach it.
        check(await t.settled(), `${where}: the new game never waits for a key`);
        check(await t.shows(20, 25, 'Press any key to continue...'),
              `${where}: the Enter was the new game's first key:${await t.dump()}`);
      }
    },
  },
  {
    name: 'palette_contrast',
    about: 'every colour pair the game draws reads at 4.5:1 at least in the palette the page ships',
    run: async (t) => {
      const pairs = {};
      for (const [keys, [row, col, text], gone, query] of kColourWalk) {
        if (query) await t.goto(query);  // the introduction, then a prepared position
        await t.type(keys);
        await t.expectText(row, col, text);
        Object.assign(pairs, await t.page.evaluate(screenColourPairs));
        if (gone) check(await t.waitGone(row, col, text), `"${text}" stays`);
      }
      const table = Object.entries(pairs).map(([name, {fg, bg, example}]) => ({name, fg, bg, example, ratio: contrast(fg, bg)}))
          .sort((a, b) => a.ratio - b.ratio);
      console.log('| pair | colours | contrast |\n|---|---|---:|\n' +
                  table.map(({name, fg, bg, ratio}) => `| ${name} | ${fg} on ${bg} | ${ratio.toFixed(2)}:1 |`).join('\n'));
      for (const expected of ['white on cyan', 'brightWhite on cyan', 'white on blue', 'red on white', 'brightWhite on red']) {
        check(pairs[expected], `the walk did not meet ${expected}: ${Object.keys(pairs)}`);
      }
      const low = table.filter(({ratio}) => ratio < 4.5);
      check(low.length === 0, `below 4.5:1: ${low.map(({name, ratio}) => `${name} ${ratio.toFixed(2)}`).join(', ')}`);
    },
  },
];
