// The key pad's layout: the keys it has and, of every way to lay them out beside or below the
// board, the best for a screen. keypad.js lays the pad out with it, and stand-in.js gives the
// pad its room before the first paint (reserveRoom), so that nothing moves when the pad comes.
import {kFooterHeight, roughFontSizeFor} from './fit.js';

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
export const kKeys = [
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
export const kGap = 4;  // between keys, and around the pad
const kReadableFont = 12;  // the board's smallest comfortable text, in CSS px
const kHintHeight = 24;  // the line suggesting landscape (keypad.css)
// About the largest whole font size at which 80 x 25 cells fit (fit.js): enough to weigh the
// layouts, with one measurement of the font however many there are.
function fontFor(/** @type {number} */ width, /** @type {number} */ height) {
  return width > 0 && height > 0 ? roughFontSizeFor(width, height) : 0;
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
export function visibleSize() {
  const view = window.visualViewport;
  return view && Math.abs(view.scale - 1) < 0.01 ? {width: view.width, height: view.height}
              : {width: window.innerWidth, height: window.innerHeight};
}

// The best arrangement of `count` keys for a visible screen of `width` x `height`, with a
// footer of that height under a pad below the board, and, where `hint` and in portrait, room for
// the line suggesting landscape where the text would be small; null where none fits.
/**
 * @param {number} width @param {number} height @param {number} count
 * @param {number} footer @param {boolean} hint
 */
export function bestArrangement(width, height, count, footer, hint) {
  const hintHeight = hint && height > width ? kHintHeight : 0;
  /** @type {Arrangement | null} */
  let best = null;
  for (const candidate of arrangements(width, height, count, footer, hintHeight)) {
    if (best === null || better(candidate, best)) best = candidate;
  }
  return best;
}

// Before the first paint, on a screen whose main pointer is coarse (where the pad shows from
// the start): the pad's room as keypad.js will give it (the root's class, side and sizes, which
// keypad.css lays the page out by). The board's space that is left, in CSS px.
export function reserveRoom() {
  const screen = visibleSize();
  const best = window.matchMedia('(pointer: coarse)').matches ?
      bestArrangement(screen.width, screen.height, kKeys.length, kFooterHeight, true) : null;
  if (!best) return {width: screen.width, height: screen.height - kFooterHeight};
  const root = document.documentElement;
  root.classList.add('keypad-shown');
  root.dataset.keypadSide = best.side;
  root.style.setProperty('--keypad-viewport-height', `${screen.height}px`);
  root.style.setProperty('--keypad-width', `${best.padWidth}px`);
  root.style.setProperty('--keypad-height', `${best.padHeight}px`);
  return best.side === 'right' ? {width: screen.width - best.padWidth, height: screen.height}
                               : {width: screen.width, height: screen.height - best.padHeight - kFooterHeight};
}
