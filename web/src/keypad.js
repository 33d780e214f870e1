// The key pad for touch screens: every key the game reads, as buttons beside or below the
// board, laid out for the screen's shape, and a key that raises the device's own keyboard
// (device-keyboard.js types what it sends). The page hands it the terminal and the device
// keyboard (attachKeypad); a tap types through term.input, so the game gets the very bytes a
// keyboard sends, after whatever the device keyboard was still composing and in a task of its
// own (two keys in one task would reach the game in one read).
import './keypad.css';
import {kFooterHeight} from './fit.js';
import {bestArrangement, kGap, kKeys, visibleSize} from './keypad-layout.js';

/** @typedef {import('./keypad-layout.js').Key} Key */

/** @typedef {import('@xterm/xterm').Terminal} Terminal */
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
/** @type {(bytes: string) => void} */
let typeKey;  // types after what the device's keyboard is still composing, never with it
/** @type {HTMLElement} */
let pad;
/** @type {HTMLElement} */
let hint;
/** @type {HTMLButtonElement} */
let toggle;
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
    if (key.keyboard) {
      commitComposing();  // the player has turned to the pad
      toggleDeviceKeyboard();
    } else {
      typeKey(key.bytes || '');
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
  const best = bestArrangement(width, height, count, compact ? 0 : kFooterHeight, !compact);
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
/**
 * @param {Terminal} terminal
 * @param {{commit: () => void, type: (bytes: string) => void}} deviceKeyboard
 */
export function attachKeypad(terminal, deviceKeyboard) {
  term = terminal;
  commitComposing = deviceKeyboard.commit;
  typeKey = deviceKeyboard.type;
  textarea = /** @type {HTMLTextAreaElement} */ (terminal.textarea);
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

