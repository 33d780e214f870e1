// The key pad for touch screens: every key the game reads, as buttons beside or below the
// board, laid out for the screen's shape, and a key that raises the device's own keyboard
// (device-keyboard.js types what it sends). The page hands it the terminal and the device
// keyboard (attachKeypad); a tap types through term.input, so the game gets the very bytes a
// keyboard sends, after whatever the device keyboard was still composing.
import './keypad.css';
import {kCols, kRows} from './board.js';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */
/**
 * A key of the pad: its label, the name assistive technology says where the label is a
 * symbol, and the bytes it types (none for the keyboard key, which raises the device's own).
 * @typedef {{label: string, name?: string, bytes?: string, keyboard?: boolean, last?: boolean}} Key
 */
/**
 * One way to lay the pad out beside (right) or below (bottom) the board.
 * @typedef {{side: 'right' | 'bottom', cols: number, key: number, padWidth: number,
 *            padHeight: number, font: number, hint?: boolean}} Arrangement
 */

// What a keyboard without Shift sends: the game takes commands and answers in either case.
// `name` is what assistive technology says where the label is a symbol.
/** @type {Key[]} */
const kKeys = [
  ...[...'BSLMTIURQYNA'].map((letter) => ({label: letter, bytes: letter.toLowerCase()})),
  ...[...'1234567890'].map((digit) => ({label: digit, bytes: digit})),
  {label: '\u232b', name: 'Backspace', bytes: '\x7f'},  // DEL, as xterm.js sends it
  {label: 'Enter', bytes: '\r'},
  {label: '\u2328', name: 'Keyboard', keyboard: true},
  {label: 'Space', bytes: ' ', last: true},  // it takes the rest of the last row
];
// WCAG 2.2's minimum target, the size to aim for, and a size beyond which keys only take
// room the board could use.
const kMinKey = 24;
const kGoodKey = 44;
const kMaxKey = 64;
const kKeyStep = 2;
const kGap = 4;  // between keys, and around the pad
const kReadableFont = 12;  // the board's smallest comfortable text, in CSS px
const kHintHeight = 24;  // the line suggesting landscape (keypad.css)
// The on-screen keyboard counts as shown once the visible height falls below this share of
// the height it had when asked for, and as gone once it is back above the second.
const kKeyboardShown = 0.85;
const kKeyboardGone = 0.95;

const root = document.documentElement;
// Set up once by attachKeypad.
/** @type {Terminal} */
let term;
/** @type {HTMLTextAreaElement} */
let textarea;  // the terminal's text field, which the device's keyboard types into
/** @type {() => void} */
let commitComposing;  // sends what the device's keyboard is still composing
/** @type {HTMLElement} */
let pad;
/** @type {HTMLElement} */
let hint;
/** @type {HTMLButtonElement} */
let toggle;
/** @type {{width: number, height: number}} */
let cell;  // the font's cell at 100 px, in CSS px
/**
 * @type {{choice: boolean | null, touched: boolean,
 *         keyboard: {height: number, shown: boolean} | null}}
 */
const state = {
  choice: null,  // the player's show/hide, which overrides what the screen suggests
  touched: false,
  keyboard: null,  // while the device's keyboard is asked for: {height, shown}
};
const coarse = window.matchMedia('(pointer: coarse)');

function shown() {
  return state.choice !== null ? state.choice : coarse.matches || state.touched;
}

function makeButton(/** @type {Key} */ key) {
  const button = document.createElement('button');
  button.type = 'button';
  button.className = 'keypad-key';
  button.tabIndex = -1;  // the game keeps the keyboard focus
  button.textContent = key.label;
  if (key.name) button.setAttribute('aria-label', key.name);
  if (key.keyboard) {
    button.classList.add('keypad-keyboard');
    button.setAttribute('aria-pressed', 'false');
  }
  if (key.last) button.classList.add('keypad-last');
  if (key.label.length > 1) button.classList.add('keypad-word');
  if (key.name) button.classList.add('keypad-symbol');
  button.addEventListener('click', () => {
    commitComposing();  // the player has turned to the pad
    if (key.keyboard) {
      toggleDeviceKeyboard();
    } else {
      term.input(key.bytes || '', true);
    }
  });
  // Press feedback that also shows on touch screens, where :active may not.
  const release = () => button.classList.remove('keypad-pressed');
  button.addEventListener('pointerdown', () => button.classList.add('keypad-pressed'));
  for (const type of ['pointerup', 'pointercancel', 'pointerleave']) {
    button.addEventListener(type, release);
  }
  return button;
}

function build() {
  pad = document.createElement('div');
  pad.id = 'keypad';
  pad.setAttribute('role', 'group');
  pad.setAttribute('aria-label', 'Keys');
  pad.hidden = true;
  hint = document.createElement('p');
  hint.className = 'keypad-hint';
  hint.textContent = 'Turn the screen sideways for larger text.';
  const grid = document.createElement('div');
  grid.className = 'keypad-keys';
  grid.append(...kKeys.map(makeButton));
  pad.append(hint, grid);
  // A button's press would take the focus from the terminal (and its keyboard with it); a
  // long press would select or open a menu.
  pad.addEventListener('mousedown', (event) => event.preventDefault());
  pad.addEventListener('contextmenu', (event) => event.preventDefault());
  // First in the page: the notices that come later (the ended state) show over it.
  document.body.prepend(pad);

  toggle = document.createElement('button');
  toggle.type = 'button';
  toggle.id = 'keypad-toggle';
  toggle.textContent = 'Key pad';
  toggle.addEventListener('mousedown', (event) => event.preventDefault());
  toggle.addEventListener('click', () => {
    state.choice = !shown();
    update();
    term.focus();
  });
  const footer = document.querySelector('footer');
  if (footer) footer.prepend(toggle, ' ');
}

// The font's cell at 100 px: the layout estimates the board's font from it before the
// terminal is resized, as page.js does for its first size.
function measureCell() {
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal;' +
                        `font-family:${term.options.fontFamily};font-size:100px`;
  probe.textContent = 'W'.repeat(kCols);
  document.body.appendChild(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  return {width: box.width / kCols, height: box.height};
}

// The largest whole font size at which 80 x 25 cells fit, with the terminal's rounding of
// the cell's height to device pixels.
function fontFor(/** @type {number} */ width, /** @type {number} */ height) {
  const ratio = window.devicePixelRatio || 1;
  const fits = (/** @type {number} */ size) => kCols * (cell.width * size) / 100 <= width &&
                         kRows * Math.ceil((cell.height * size * ratio) / 100) / ratio <= height;
  let size = Math.floor(Math.min((100 * width) / (kCols * cell.width),
                                 (100 * height) / (kRows * cell.height)));
  while (size > 1 && !fits(size)) --size;
  return Math.max(size, 0);
}

// Every arrangement of `count` keys beside (right) or below (bottom) the board, at every key
// size, with the board's font in the space left.
/**
 * @param {number} width @param {number} height @param {number} count
 * @param {number} footer @param {number} hintHeight
 */
function arrangements(width, height, count, footer, hintHeight) {
  /** @type {Arrangement[]} */
  const found = [];
  for (let cols = 1; cols <= count; ++cols) {
    const rows = Math.ceil(count / cols);
    for (let key = kMinKey; key <= kMaxKey; key += kKeyStep) {
      const padWidth = cols * key + (cols + 1) * kGap;
      const padHeight = rows * key + (rows + 1) * kGap;
      if (padWidth < width && padHeight + footer <= height) {
        found.push({side: 'right', cols, key, padWidth, padHeight: height - footer,
                    font: fontFor(width - padWidth, height)});
      }
      if (padWidth <= width && padHeight + hintHeight + footer < height) {
        // The hint to turn the screen, where the text would be small.
        let font = fontFor(width, height - padHeight - footer);
        const hint = hintHeight > 0 && font < kReadableFont;
        if (hint) font = fontFor(width, height - padHeight - hintHeight - footer);
        found.push({side: 'bottom', cols, key, padWidth: width,
                    padHeight: padHeight + (hint ? hintHeight : 0), font, hint});
      }
    }
  }
  return found;
}

// Readable text first, then keys of the good size, then the largest board, then the
// largest keys, then the pad that takes the least of the screen.
function better(/** @type {Arrangement} */ a, /** @type {Arrangement} */ b) {
  const rank = (/** @type {Arrangement} */ x) => [x.font >= kReadableFont, x.key >= kGoodKey, x.font, x.key,
                       -x.padWidth * x.padHeight];
  const ra = rank(a);
  const rb = rank(b);
  for (let i = 0; i < ra.length; ++i) {
    if (ra[i] !== rb[i]) return Number(ra[i]) > Number(rb[i]);
  }
  return false;
}

// The part of the window not covered by the device's keyboard; while the player zooms in,
// the whole window (the page keeps its layout under a zoom).
function visibleSize() {
  const view = window.visualViewport;
  return view && Math.abs(view.scale - 1) < 0.01 ? {width: view.width, height: view.height}
              : {width: window.innerWidth, height: window.innerHeight};
}

function footerHeight() {
  const footer = document.querySelector('footer');
  return footer ? footer.getBoundingClientRect().height : 0;
}

function update() {
  const show = shown();
  root.classList.toggle('keypad-shown', show);
  pad.hidden = !show;
  toggle.setAttribute('aria-pressed', String(show));
  // Without the pad a tap on the board raises the device's keyboard, as on any page; with
  // it, only the pad's keyboard key does.
  if (!show) {
    state.keyboard = null;
    root.classList.remove('keypad-device-keyboard');
    textarea.removeAttribute('inputmode');
  } else if (!state.keyboard) {
    textarea.setAttribute('inputmode', 'none');
  }
  relayout();
}

function arrange() {
  const {width, height} = visibleSize();
  const compact = state.keyboard !== null;  // the device's keyboard does the typing
  pad.classList.toggle('keypad-compact', compact);
  root.classList.toggle('keypad-device-keyboard', compact);  // the footer makes way too
  pad.querySelector('.keypad-keyboard')?.setAttribute('aria-pressed', String(compact));
  const count = compact ? 1 : kKeys.length;
  const portrait = height > width;
  const hintHeight = portrait && !compact ? kHintHeight : 0;
  const footer = compact ? 0 : footerHeight();
  let best = null;
  for (const candidate of arrangements(width, height, count, footer, hintHeight)) {
    if (best === null || better(candidate, best)) best = candidate;
  }
  if (best === null) return;  // a window too small for any: the pad keeps its last layout
  const rows = Math.ceil(count / best.cols);
  root.dataset.keypadSide = best.side;
  // In two rows the keyboard key joins the letters, so the digits share a row.
  pad.classList.toggle('keypad-two-rows', rows === 2);
  hint.hidden = !best.hint;
  const style = root.style;
  style.setProperty('--keypad-width', `${best.padWidth}px`);
  style.setProperty('--keypad-height', `${best.padHeight}px`);
  style.setProperty('--keypad-key', `${best.key}px`);
  style.setProperty('--keypad-cols', String(best.cols));
  style.setProperty('--keypad-gap', `${kGap}px`);
  style.setProperty('--keypad-last-span', String(rows * best.cols - count + 1));
}

// The keyboard key: the device's keyboard comes up through the terminal's own text field, in
// the tap's handler (browsers raise it only for a user's gesture); a second tap puts it away.
function toggleDeviceKeyboard() {
  textarea.blur();
  if (state.keyboard) {
    state.keyboard = null;
    textarea.setAttribute('inputmode', 'none');
  } else {
    state.keyboard = {height: visibleSize().height, shown: false};
    textarea.setAttribute('inputmode', 'text');
  }
  textarea.focus();
  arrange();
}

// A keyboard put away by the device (its own key, the back gesture) ends the keyboard mode.
function followKeyboard() {
  const keyboard = state.keyboard;
  if (!keyboard) return;
  const height = visibleSize().height;
  if (height < kKeyboardShown * keyboard.height) {
    keyboard.shown = true;
  } else if (keyboard.shown && height >= kKeyboardGone * keyboard.height) {
    commitComposing();
    state.keyboard = null;
    textarea.setAttribute('inputmode', 'none');
  }
}

// The page is as high as what the device's keyboard leaves, with or without the pad.
function relayout() {
  root.style.setProperty('--keypad-viewport-height', `${visibleSize().height}px`);
  if (!shown()) return;
  followKeyboard();
  arrange();
}

// Adds the pad (and its button in the footer) for `terminal`, shown where the screen suggests
// it or the player asks for it. `deviceKeyboard` is attachDeviceKeyboard's.
/** @param {Terminal} terminal @param {{commit: () => void}} deviceKeyboard */
export function attachKeypad(terminal, deviceKeyboard) {
  term = terminal;
  commitComposing = deviceKeyboard.commit;
  textarea = /** @type {HTMLTextAreaElement} */ (terminal.textarea);
  cell = measureCell();
  build();
  coarse.addEventListener('change', update);
  // A touch on a device whose main pointer is fine (a laptop's screen) brings the pad.
  window.addEventListener('pointerdown', (event) => {
    if (event.pointerType !== 'touch' || state.touched) return;
    state.touched = true;
    update();
  }, true);
  window.addEventListener('resize', relayout);
  window.visualViewport?.addEventListener('resize', relayout);
  update();
}

