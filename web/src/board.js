// The board: an 80 x 25 xterm.js terminal in xterm's colours, at the largest font size at which
// it fits its space (fit.js), refitted whenever that space changes. Its frames' lines come from
// the page's box-drawing font (page.css), which joins them from row to row.
import {Terminal} from '@xterm/xterm';

import {boardFontFor, forgetCells, kCols, kFont, kRows} from './fit.js';

export {kCols, kFont, kRows};
// xterm's colours, with black as black, white a little lighter and cyan darker: every colour
// pair the game draws reads at 4.5:1 at least (docs/browser.md).
export const kTheme = {
  background: '#000000', foreground: '#eeeeee', cursor: '#eeeeee', cursorAccent: '#000000',
  black: '#000000', red: '#cd0000', green: '#00cd00', yellow: '#cdcd00', blue: '#0000ee',
  magenta: '#cd00cd', cyan: '#007878', white: '#eeeeee', brightBlack: '#7f7f7f',
  brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00', brightBlue: '#5c5cff',
  brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
};

// The terminal for `board`, at the font size that fits the board's space; not yet open. Called
// after the page has painted, so reading the space forces no layout.
export function createBoard(/** @type {HTMLElement} */ board) {
  const space = board.getBoundingClientRect();
  return new Terminal({
    rows: kRows, cols: kCols, fontFamily: kFont, fontSize: boardFontFor(space.width, space.height),
    lineHeight: 1, letterSpacing: 0, theme: kTheme, screenReaderMode: false, scrollback: 0,
    cursorBlink: false, drawBoldTextInBrightColors: true, customGlyphs: true,
  });
}

// Opens `term` in `board` and keeps it fitted: on each change of the board's space, and once
// after the fonts have loaded; refitting never reads the terminal. Its screen-reader mode comes
// in a task of its own (screenReaderMode): each of the three is long.
export function openBoard(/** @type {Terminal} */ term, /** @type {HTMLElement} */ board) {
  const space = board.getBoundingClientRect();
  let room = {width: space.width, height: space.height};
  const refit = () => {
    const size = boardFontFor(room.width, room.height);
    if (size !== term.options.fontSize) term.options.fontSize = size;
  };
  term.open(board);
  refit();  // should the space have changed since the terminal was made
  new ResizeObserver((entries) => {
    const {width, height} = entries[entries.length - 1].contentRect;
    if (width === room.width && height === room.height) return;
    room = {width, height};
    refit();
  }).observe(board);
  document.fonts?.ready.then(() => {
    forgetCells();
    refit();
  });
}

// Turns on the terminal's screen-reader mode, which the page keeps on (reader.js): the keyboard
// as screen readers need it.
export function screenReaderMode(/** @type {Terminal} */ term) {
  term.options.screenReaderMode = true;
}

// The terminal's screen element, which the page's layers (blink covers, the reader's rows) lie
// over. It exists once the terminal is open.
export function screenOf(/** @type {Terminal} */ term) {
  const screen = term.element?.querySelector('.xterm-screen');
  if (!(screen instanceof HTMLElement)) throw new Error('the terminal is not open');
  return screen;
}
