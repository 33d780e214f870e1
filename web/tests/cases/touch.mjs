// Phones and tablets: the key pad, the layouts for each shape, the device's own keyboard and
// the installed page, in chromium's device emulation (touch, screen size, user agent).
import {check, kTimeout, Session} from '../harness.mjs';

const kLandscape = 'iPhone 13 landscape';  // 844 x 390
const kPortrait = 'iPhone 13';  // 390 x 844
const kReadableFont = 12;
// Every key reaches the size to aim for (WCAG 2.2 asks 24 px at the least) on these screens.
const kGoodKey = 44;
// Every key of the pad: its accessible name and the bytes a keyboard sends for it. Q last: at
// the menu it ends the game.
const kPadKeys = [
  ...[...'BSLMTIURYNA1234567890'].map((key) => [key, key.toLowerCase()]),
  ['Backspace', '\x7f'], ['Enter', '\r'], ['Space', ' '], ['Q', 'q'],
];

// The pad's key of that accessible name, as assistive technology finds it.
async function padKey(t, name) {
  const key = await t.page.$(`#keypad ::-p-aria([name="${name}"][role="button"])`);
  check(key, `the pad has no key named "${name}"`);
  return key;
}

// A tap in the middle of the key: touch events, then the mouse events and click they make.
async function tap(t, name) {
  const box = await (await padKey(t, name)).boundingBox();
  check(box && box.width > 0, `the key "${name}" is not shown`);
  await t.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
}

// The harness's notation for keys ("b", "{Enter}") as taps on the pad's keys.
async function tapKeys(t, keys) {
  for (const part of keys.split(/(\{[^}]+\})/).filter((p) => p !== '')) {
    if (part.startsWith('{')) {
      await tap(t, part.slice(1, -1));
    } else {
      for (const c of part) await tap(t, c === ' ' ? 'Space' : c.toUpperCase());
    }
  }
}

// From now on every text the terminal sends the game is kept in window.quentharSent.
async function recordSent(t) {
  await t.page.evaluate(() => {
    window.quentharSent = [];
    window.quentharTerminal.onData((text) => window.quentharSent.push(text));
  });
}
const sent = (t) => t.page.evaluate(() => window.quentharSent.join(''));

const padShown = (t) => t.page.evaluate(() => {
  const pad = document.getElementById('keypad');
  return pad !== null && !pad.hidden && pad.getBoundingClientRect().height > 0;
});

// Once the page has laid out and fitted the board: the board's font and cell, the screen's
// box and every shown key's box, in CSS px.
async function measure(t) {
  await t.page.evaluate(() => new Promise((resolve) => {
    requestAnimationFrame(() => requestAnimationFrame(resolve));
  }));
  return t.page.evaluate(() => {
    const term = window.quentharTerminal;
    const screen = term.element.querySelector('.xterm-screen').getBoundingClientRect();
    const box = (r) => ({left: r.left, top: r.top, right: r.right, bottom: r.bottom,
                         width: r.width, height: r.height});
    const keys = [...document.querySelectorAll('#keypad button')]
                     .filter((key) => key.getClientRects().length > 0)
                     .map((key) => ({name: key.getAttribute('aria-label') || key.textContent,
                                     ...box(key.getBoundingClientRect())}));
    const hint = document.querySelector('.keypad-hint');
    return {font: term.options.fontSize, cell: {width: screen.width / 80, height: screen.height / 25},
            screen: box(screen), keys, view: {width: innerWidth, height: innerHeight},
            hint: hint && hint.getClientRects().length > 0 ? hint.textContent : ''};
  });
}

const overlaps = (a, b) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

// The layout's promises for each shape: readable text in landscape, keys of a usable size
// everywhere, the board whole on the screen and clear of the keys.
function checkLayout(shape, m, {minFont, fullWidth, padBelow}) {
  const where = `${shape} (${m.view.width} x ${m.view.height})`;
  check(m.font >= minFont, `${where}: the board's text is ${m.font} px`);
  check(m.cell.height >= m.font && m.cell.width >= 0.55 * m.font,
        `${where}: cells of ${m.cell.width} x ${m.cell.height} px for ${m.font} px text`);
  check(m.screen.left >= 0 && m.screen.top >= 0 && m.screen.right <= m.view.width + 0.5 &&
        m.screen.bottom <= m.view.height + 0.5, `${where}: the board leaves the screen`);
  if (fullWidth) {
    check(m.screen.width >= 0.9 * m.view.width, `${where}: the board is ${m.screen.width} px wide`);
  }
  check(m.keys.length === kPadKeys.length + 1, `${where}: ${m.keys.length} keys shown`);
  for (const key of m.keys) {
    check(key.width >= kGoodKey && key.height >= kGoodKey,
          `${where}: the key "${key.name}" is ${key.width} x ${key.height} px`);
    check(!overlaps(key, m.screen), `${where}: the key "${key.name}" covers the board`);
    check(key.right <= m.view.width + 0.5 && key.bottom <= m.view.height + 0.5,
          `${where}: the key "${key.name}" leaves the screen`);
    if (padBelow) check(key.top >= m.screen.bottom, `${where}: the key "${key.name}" is not below the board`);
  }
}

const kShapes = [
  {device: kLandscape, minFont: kReadableFont},
  {device: kPortrait, minFont: 1, fullWidth: true, padBelow: true, hint: true},
  {device: 'iPad Mini landscape', minFont: 16},
  {device: 'iPad Mini', minFont: 14, fullWidth: true},
  // Android shapes where a layout that settled for smaller keys would give the board one more
  // font size: a phone in landscape, and a tablet.
  {device: 'Pixel 3 landscape', minFont: kReadableFont},
  {device: 'Galaxy Tab S4 landscape', minFont: 16},
];

// The same keys, by keyboard on a desktop window, give the same screens.
const kWholeGame = [
  [null, [20, 25, 'Press any key to continue...']],
  [' ', [20, 25, 'Press any key to start']],
  [' ', [14, 27, 'Q'], [0, 27, '[Welcome to Sol]']],
  ['b', [17, 17, 'Select lot to purchase by number: ']],
  ['3', [23, 66, 'Bays: 1 / 20'], [14, 27, 'Q']],
  ['l', [0, 27, '[Ship Manifest]'], [20, 20, 'Press any key']],
  [' ', [14, 27, 'Q']],
  ['m', [20, 27, 'Press any key']],
  [' ', [14, 27, 'Q']],
  ['t', [17, 20, 'Select target star system by number: ']],
  ['3', [17, 57, '3']],
  ['{Backspace}', [17, 57, ' ']],
  ['2', [17, 57, '2']],
  ['{Enter}', [0, 26, 'Arrival Report - Alpha Centauri'], [20, 20, 'Press any key to enter Alpha Centauri']],
  [' ', [0, 27, '[Welcome to Alpha Centauri]'], [14, 27, 'Q']],
  ['s', [20, 17, 'Select cargo bay to sell: ']],
  ['a{Enter}', [23, 66, 'Bays: 0 / 20'], [14, 27, 'Q']],
];
const kWholeGameQuery = 'intro&popup-ms=300&notice-ms=300';

// Plays kWholeGame with `press` and returns the screen at each step.
async function playWholeGame(t, press) {
  const screens = [];
  for (const [keys, ...expected] of kWholeGame) {
    if (keys !== null) await press(keys);
    for (const place of expected) await t.expectText(...place);
    screens.push((await t.screen()).join('\n'));
  }
  return screens;
}

export const touchCases = [
  {
    name: 'touch_whole_game',
    device: 'Pixel 5 landscape',
    query: kWholeGameQuery,
    about: 'a whole game by taps on the key pad, with the same screens as by keyboard, then New game',
    run: async (t) => {
      check(await padShown(t), 'no key pad on the phone');
      const textarea = () => t.page.evaluate(() =>
        document.activeElement === window.quentharTerminal.textarea);
      const byTaps = await playWholeGame(t, (keys) => tapKeys(t, keys));
      check(await textarea(), 'the taps took the keyboard focus from the game');
      await tap(t, 'Q');
      check(await t.waitEnded(), 'Q by tap did not end the game');
      const newGame = await t.page.$('#new-game');
      const box = await newGame.boundingBox();
      await t.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      await t.expectText(2, 25, 'Welcome to Quenthar');
      await tapKeys(t, '  ');
      await t.expectText(0, 27, '[Welcome to Sol]');

      const desktop = await Session.open({query: kWholeGameQuery});
      try {
        const byKeys = await playWholeGame(desktop, (keys) => desktop.type(keys));
        byKeys.forEach((screen, i) => check(screen === byTaps[i],
            `step ${i} differs from the keyboard's:\n${byTaps[i]}\n-- by keyboard --\n${screen}`));
        check(desktop.problems.length === 0, desktop.problems.join('\n'));
      } finally {
        await desktop.close();
      }
    },
  },
  {
    name: 'touch_keys_bytes',
    device: kLandscape,
    about: "each key of the pad sends its key's bytes once, keeps the game's focus, and resists long presses and zoom",
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      await recordSent(t);
      let expected = '';
      for (const [name, bytes] of kPadKeys) {
        await tap(t, name);
        expected += bytes;
        check(await t.waitUntil((n) => window.quentharSent.join('') === n, kTimeout, expected),
              `after the key "${name}" the game got ${JSON.stringify(await sent(t))}`);
        if (name === 'Q') break;  // the game may have ended: the focus goes to "New game"
        check(await t.page.evaluate(() => document.activeElement === window.quentharTerminal.textarea),
              `the key "${name}" took the focus`);
      }
      const guarded = await t.page.evaluate(() => {
        const key = document.querySelector('#keypad button');
        const menu = new MouseEvent('contextmenu', {bubbles: true, cancelable: true});
        key.dispatchEvent(menu);
        const style = getComputedStyle(key);
        return {menu: menu.defaultPrevented, select: style.userSelect, touch: style.touchAction};
      });
      check(guarded.menu, 'a long press opens the context menu');
      check(guarded.select === 'none', `a long press selects the key's text (${guarded.select})`);
      check(guarded.touch === 'manipulation', `a double tap may zoom (${guarded.touch})`);
    },
  },
  ...kShapes.map((shape) => ({
    name: `touch_layout_${shape.device.toLowerCase().replaceAll(' ', '_')}`,
    device: shape.device,
    about: `${shape.device}: the board's text, cells and keys keep their sizes, clear of each other`,
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      const m = await measure(t);
      checkLayout(shape.device, m, shape);
      check(m.hint.includes('sideways') === Boolean(shape.hint), `${shape.device}: hint "${m.hint}"`);
    },
  })),
  {
    name: 'touch_rotation',
    device: kLandscape,
    about: 'landscape, portrait, landscape mid-game: the game, its typed answer and the pad stay',
    run: async (t) => {
      const {KnownDevices} = await import('puppeteer-core');
      await t.expectText(14, 27, 'Q');
      await tapKeys(t, 't3');
      await t.expectText(17, 57, '3');
      for (const [device, shape] of [[kPortrait, kShapes[1]], [kLandscape, kShapes[0]]]) {
        await t.page.emulate(KnownDevices[device]);
        check(await t.waitUntil((w) => innerWidth === w, kTimeout, KnownDevices[device].viewport.width),
              `the page did not turn to ${device}`);
        await t.expectText(17, 20, 'Select target star system by number: 3');
        checkLayout(device, await measure(t), shape);
      }
      await tapKeys(t, '{Backspace}2{Enter}');
      await t.expectText(0, 26, 'Arrival Report - Alpha Centauri');
    },
  },
  {
    name: 'touch_device_keyboard',
    device: 'Pixel 5 landscape',
    about: "the pad's keyboard key raises the device's keyboard; inserted and composed text reach the game once",
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      const field = () => t.page.evaluate(() => {
        const textarea = window.quentharTerminal.textarea;
        return {focused: document.activeElement === textarea, mode: textarea.getAttribute('inputmode')};
      });
      check((await field()).mode === 'none', 'a tap on the board would raise the keyboard over the pad');
      await tap(t, 'Keyboard');
      const raised = await field();
      check(raised.focused && raised.mode === 'text', `the keyboard was not asked for: ${JSON.stringify(raised)}`);
      const m = await measure(t);
      check(m.keys.length === 1 && m.keys[0].name === 'Keyboard', 'the pad did not give way to the keyboard');
      await recordSent(t);
      const cdp = await t.page.createCDPSession();
      // Text inserted with no key event, as some phone keyboards and voice typing deliver it.
      await cdp.send('Input.insertText', {text: 'm'});
      await t.expectText(20, 27, 'Press any key');
      // A composition, committed.
      await cdp.send('Input.imeSetComposition', {text: 'x', selectionStart: 1, selectionEnd: 1});
      await cdp.send('Input.insertText', {text: 'x'});
      await t.expectText(14, 27, 'Q');
      // Text after a key that says only "composing" (keyCode 229), as Android's keyboards send.
      const composing = {windowsVirtualKeyCode: 229, key: 'Unidentified', code: ''};
      await cdp.send('Input.dispatchKeyEvent', {type: 'rawKeyDown', ...composing});
      await cdp.send('Input.insertText', {text: 'i'});
      await cdp.send('Input.dispatchKeyEvent', {type: 'keyUp', ...composing});
      await t.expectText(20, 25, 'Press the any key');
      // A key as a hardware keyboard's key events.
      await t.type(' ');
      await t.expectText(14, 27, 'Q');
      check(await sent(t) === 'mxi ', `the game got ${JSON.stringify(await sent(t))}, not "mxi "`);
      // The keyboard takes 40 % of the height, and goes away again: the game and the pad follow.
      const viewport = t.page.viewport();
      await t.page.setViewport({...viewport, height: Math.round(viewport.height * 0.6)});
      check(await t.waitUntil((h) => document.querySelector('.xterm-screen').getBoundingClientRect().bottom <= h,
                              kTimeout, Math.round(viewport.height * 0.6)), 'the board stays under the keyboard');
      await t.page.setViewport(viewport);
      check(await t.waitUntil(() => window.quentharTerminal.textarea.getAttribute('inputmode') === 'none',
                              kTimeout), 'the pad did not come back when the keyboard went');
      checkLayout('back from the keyboard', await measure(t), kShapes[0]);
      await tap(t, 'M');
      await t.expectText(20, 27, 'Press any key');
    },
  },
  {
    name: 'touch_pad_after_first_touch',
    about: 'no pad on a desktop window with a mouse; the first touch brings it; its control hides and shows it',
    run: async (t) => {
      await t.expectText(14, 27, 'Q');
      check(!(await padShown(t)), 'a key pad on a desktop window');
      const board = await t.page.$('.xterm-screen');
      const box = await board.boundingBox();
      const screen = () => t.page.evaluate(() =>
        document.querySelector('.xterm-screen').getBoundingClientRect().width);
      const before = await screen();
      await t.page.touchscreen.tap(box.x + box.width / 2, box.y + box.height / 2);
      check(await t.waitUntil(() => !document.getElementById('keypad').hidden, kTimeout),
            'no key pad after a touch');
      check(await t.waitUntil((w) => document.querySelector('.xterm-screen').getBoundingClientRect().width < w,
                              kTimeout, before), 'the board did not make room for the pad');
      const control = 'footer ::-p-aria([name="Key pad"][role="button"])';
      for (const shows of [false, true]) {
        await t.page.click(control);
        check(await padShown(t) === shows, `the control did not ${shows ? 'show' : 'hide'} the pad`);
        check(await t.page.$eval('#keypad-toggle', (b) => b.getAttribute('aria-pressed')) === String(shows),
              'the control does not say whether the pad shows');
        check(await t.page.evaluate(() => document.activeElement === window.quentharTerminal.textarea),
              'the control kept the focus from the game');
      }
      await t.type('m');
      await t.expectText(20, 27, 'Press any key');
    },
  },
  {
    name: 'installable',
    page: 'shipped',
    device: kLandscape,
    about: "chromium finds the page installable; the manifest's icons exist at their sizes, one maskable",
    run: async (t) => {
      await t.expectText(20, 25, 'Press any key to continue...');
      check(await t.waitUntil(() => navigator.serviceWorker.controller !== null, kTimeout),
            'no service worker took the page');
      const cdp = await t.page.createCDPSession();
      const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
      check(installabilityErrors.length === 0, `not installable: ${JSON.stringify(installabilityErrors)}`);
      const icons = await t.page.evaluate(async () => {
        const manifest = await (await fetch('manifest.webmanifest')).json();
        return Promise.all(manifest.icons.filter((icon) => icon.type === 'image/png').map(async (icon) => {
          const bytes = new Uint8Array(await (await fetch(icon.src)).arrayBuffer());
          const view = new DataView(bytes.buffer);
          // The PNG signature, then the IHDR chunk's width and height.
          const png = [137, 80, 78, 71, 13, 10, 26, 10].every((b, i) => bytes[i] === b);
          return {...icon, png, width: png ? view.getUint32(16) : 0, height: png ? view.getUint32(20) : 0};
        }));
      });
      for (const size of [192, 512]) {
        const icon = icons.find((i) => i.sizes === `${size}x${size}`);
        check(icon && icon.png && icon.width === size && icon.height === size,
              `no ${size} px PNG icon: ${JSON.stringify(icons)}`);
      }
      check(icons.some((i) => (i.purpose || '').split(' ').includes('maskable')), 'no maskable icon');
    },
  },
];
