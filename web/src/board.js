// The board: an 80 x 25 xterm.js terminal in xterm's colours, as large as the space it has
// allows, refitted whenever that space changes.
import {Terminal} from '@xterm/xterm';

export const kRows = 25;
export const kCols = 80;
export const kFont = '"DejaVu Sans Mono", "Menlo", "Consolas", monospace';
// xterm's colours, with black as black, white a little lighter and cyan darker: every colour
// pair the game draws reads at 4.5:1 at least (docs/browser.md).
export const kTheme = {
  background: '#000000', foreground: '#eeeeee', cursor: '#eeeeee', cursorAccent: '#000000',
  black: '#000000', red: '#cd0000', green: '#00cd00', yellow: '#cdcd00', blue: '#0000ee',
  magenta: '#cd00cd', cyan: '#007878', white: '#eeeeee', brightBlack: '#7f7f7f',
  brightRed: '#ff0000', brightGreen: '#00ff00', brightYellow: '#ffff00', brightBlue: '#5c5cff',
  brightMagenta: '#ff00ff', brightCyan: '#00ffff', brightWhite: '#ffffff',
};

// The font size at which the board would just fill `space`, from the font's own cell at
// 100 px: the terminal then starts at about its final size and fitBoard only corrects.
function estimatedFontSize(/** @type {HTMLElement} */ space) {
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;line-height:normal;' +
                        `font-family:${kFont};font-size:100px`;
  probe.textContent = 'W'.repeat(kCols);
  document.body.appendChild(probe);
  const cell = probe.getBoundingClientRect();
  probe.remove();
  const box = space.getBoundingClientRect();
  const size = Math.floor(Math.min((100 * box.width) / cell.width,
                                   (100 * box.height) / (kRows * cell.height)));
  return Number.isFinite(size) && size > 4 ? size : 16;
}

// The largest whole font size at which the 80 x 25 cells fit the space the board has. The
// cells grow in proportion to the font: one measurement gives the size, a step or two
// corrects the rounding.
function fitBoard(/** @type {Terminal} */ term, /** @type {HTMLElement} */ space) {
  const room = space.getBoundingClientRect();
  const screen = /** @type {HTMLElement} */ (term.element?.querySelector('.xterm-screen'));
  if (!screen) return;
  const measured = screen.getBoundingClientRect();
  if (room.width <= 0 || room.height <= 0 || measured.width <= 0) return;
  const scale = Math.min(room.width / measured.width, room.height / measured.height);
  const current = term.options.fontSize ?? 16;
  let size = Math.max(4, Math.floor(current * scale));
  const fits = () => {
    const box = screen.getBoundingClientRect();
    return box.width <= room.width && box.height <= room.height;
  };
  if (size !== current) term.options.fontSize = size;
  while (!fits() && size > 4) term.options.fontSize = --size;
  // One size larger only where the cells would still fit by their proportions.
  let box = screen.getBoundingClientRect();
  while ((box.width * (size + 1)) / size <= room.width &&
         (box.height * (size + 1)) / size <= room.height) {
    term.options.fontSize = size + 1;
    if (!fits()) break;
    ++size;
    box = screen.getBoundingClientRect();
  }
  term.options.fontSize = size;
}

// Opens the terminal in `board` and keeps it fitted to the board's space.
export function openBoard(/** @type {HTMLElement} */ board) {
  const term = new Terminal({
    rows: kRows, cols: kCols, fontFamily: kFont, fontSize: estimatedFontSize(board),
    lineHeight: 1, letterSpacing: 0, theme: kTheme, screenReaderMode: true, scrollback: 0,
    cursorBlink: false, drawBoldTextInBrightColors: true, customGlyphs: true,
  });
  term.open(board);
  fitBoard(term, board);
  new ResizeObserver(() => fitBoard(term, board)).observe(board);
  return term;
}

// The terminal's screen element, which the page's layers (blink covers, the reader's rows) lie
// over. It exists once the terminal is open.
export function screenOf(/** @type {Terminal} */ term) {
  const screen = term.element?.querySelector('.xterm-screen');
  if (!(screen instanceof HTMLElement)) throw new Error('the terminal is not open');
  return screen;
}
