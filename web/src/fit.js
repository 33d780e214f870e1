// The board's font size: the largest whole size at which its 80 x 25 cells fit a space, worked
// out from the font's measured cell with the terminal's own rounding to device pixels, without
// laying anything out. The stand-in text sizes itself with it before the first paint
// (stand-in.js), the board opens and refits with it (board.js), and the key pad weighs its
// layouts with it (keypad.js).

export const kRows = 25;
export const kCols = 80;
// The box-drawing characters come from the page's own font (page.css), the rest from the first
// of the others the system has.
export const kFont = '"Quenthar Box", "DejaVu Sans Mono", "Menlo", "Consolas", monospace';
// The footer's height under the board (page.css), before the page lays out.
export const kFooterHeight = 20;
const kSmallestFont = 4;

/** @typedef {{width: number, height: number}} Size */
/**
 * The board at one font size, in CSS px: the cell, and the 80 x 25 cells together.
 * @typedef {{cellWidth: number, cellHeight: number, width: number, height: number}} Board
 */

/** @type {Map<number, Size>} */
const measured = new Map();
/** @type {Size | undefined} */
let probed;  // the cell at 100 px from a probe, where the canvas lacks the metrics
/** @type {CanvasRenderingContext2D | OffscreenCanvasRenderingContext2D | null | undefined} */
let context;

// Measures the font again from now on (once its files have loaded).
export function forgetCells() {
  measured.clear();
  probed = undefined;
}

// The advance of "W" and the font's ascent plus descent at `size` px from a canvas, as
// xterm.js measures its cell; undefined where the canvas lacks those metrics.
function canvasCell(/** @type {number} */ size) {
  // An OffscreenCanvas, as xterm.js measures with: the same metrics, and the first such
  // canvas, which costs most, made here rather than while the terminal opens.
  if (context === undefined) {
    context = typeof OffscreenCanvas !== 'undefined' ? new OffscreenCanvas(1, 1).getContext('2d')
                                                      : document.createElement('canvas').getContext('2d');
  }
  if (!context) return undefined;
  context.font = `${size}px ${kFont}`;
  const metrics = context.measureText('W');
  if (!('fontBoundingBoxAscent' in metrics)) return undefined;
  return {width: metrics.width, height: metrics.fontBoundingBoxAscent + metrics.fontBoundingBoxDescent};
}

// The cell at 100 px from one probe's box (a layout), as xterm.js measures without the metrics.
function probeCell() {
  const probe = document.createElement('span');
  probe.style.cssText = 'position:absolute;visibility:hidden;white-space:pre;' +
                        `font-family:${kFont};font-size:100px`;
  probe.textContent = 'W'.repeat(32);
  document.documentElement.appendChild(probe);
  const box = probe.getBoundingClientRect();
  probe.remove();
  return {width: box.width / 32, height: box.height};
}

// The font's cell at `size` px.
function cellAt(/** @type {number} */ size) {
  let cell = measured.get(size);
  if (!cell) {
    cell = canvasCell(size);
    if (!cell) {
      probed ??= probeCell();
      cell = {width: (probed.width * size) / 100, height: (probed.height * size) / 100};
    }
    measured.set(size, cell);
  }
  return cell;
}

// The board at font size `size`, rounded as the terminal's renderer rounds it: each cell's
// height up to whole device pixels, and the whole board to CSS pixels.
export function boardAt(/** @type {number} */ size, ratio = window.devicePixelRatio || 1) {
  const cell = cellAt(size);
  const width = Math.round(kCols * cell.width);
  const height = Math.round((kRows * Math.ceil(cell.height * ratio)) / ratio);
  return {cellWidth: width / kCols, cellHeight: height / kRows, width, height};
}

// The largest whole font size at which the board fits `width` x `height` CSS px (at least 1):
// an estimate from the cell at 100 px, then a step or two of measured sizes.
export function fontSizeFor(/** @type {number} */ width, /** @type {number} */ height) {
  const fits = (/** @type {number} */ size) => {
    const board = boardAt(size);
    return board.width <= width && board.height <= height;
  };
  const cell = cellAt(100);
  let size = Math.max(1, Math.floor(Math.min((100 * width) / (kCols * cell.width),
                                             (100 * height) / (kRows * cell.height))) || 1);
  while (size > 1 && !fits(size)) --size;
  while (fits(size + 1)) ++size;
  return size;
}

// About the largest whole font size at which the board fits `width` x `height` CSS px, from the
// font's cell at 100 px alone (one measurement for any number of spaces): for weighing many
// layouts against each other, as the key pad does (keypad-layout.js).
export function roughFontSizeFor(/** @type {number} */ width, /** @type {number} */ height) {
  const cell = cellAt(100);
  const ratio = window.devicePixelRatio || 1;
  const fits = (/** @type {number} */ size) => (kCols * cell.width * size) / 100 <= width &&
      (kRows * Math.ceil((cell.height * size * ratio) / 100)) / ratio <= height;
  let size = Math.floor(Math.min((100 * width) / (kCols * cell.width), (100 * height) / (kRows * cell.height)));
  while (size > 1 && !fits(size)) --size;
  return Math.max(size, 0);
}

// The board's font size in a space of `width` x `height` CSS px: the size that fits, but never
// below a few pixels.
export function boardFontFor(/** @type {number} */ width, /** @type {number} */ height) {
  return Math.max(kSmallestFont, fontSizeFor(width, height));
}
