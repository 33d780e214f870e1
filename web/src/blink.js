// Cells drawn blinking (the hull-damage warning): xterm.js shows them steady, so the page lays
// a cover in each run's background colour over them that comes and goes (page.css).
import {kCols, kRows, kTheme, screenOf} from './board.js';

/** @typedef {import('@xterm/xterm').Terminal} Terminal */
/** @typedef {import('@xterm/xterm').IBufferCell} IBufferCell */

const kPalette = [kTheme.black, kTheme.red, kTheme.green, kTheme.yellow, kTheme.blue,
                  kTheme.magenta, kTheme.cyan, kTheme.white];

function cellBackground(/** @type {IBufferCell} */ cell) {
  if (cell.isBgPalette() && cell.getBgColor() < 8) return kPalette[cell.getBgColor()];
  return kTheme.background;
}

// The runs of blinking cells on the screen, each with its background colour.
function blinkingRuns(/** @type {Terminal} */ term) {
  const runs = [];
  const buffer = term.buffer.active;
  const cell = buffer.getNullCell();
  for (let y = 0; y < kRows; ++y) {
    const line = buffer.getLine(buffer.viewportY + y);
    for (let x = 0; line && x < kCols; ++x) {
      if (!line.getCell(x, cell)?.isBlink()) continue;
      const background = cellBackground(cell);
      let width = 1;
      while (x + width < kCols && line.getCell(x + width, cell)?.isBlink()) ++width;
      runs.push({x, y, width, background});
      x += width - 1;
    }
  }
  return runs;
}

// Keeps a cover over every blinking run, brought up to date after each write.
export function attachBlinkCovers(/** @type {Terminal} */ term) {
  const layer = document.createElement('div');
  layer.className = 'blink-layer';
  screenOf(term).appendChild(layer);
  term.onWriteParsed(() => {
    const runs = blinkingRuns(term);
    const layout = JSON.stringify(runs);
    if (layout === layer.dataset.layout) return;
    layer.dataset.layout = layout;
    layer.replaceChildren(...runs.map(({x, y, width, background}) => {
      const cover = document.createElement('div');
      cover.className = 'blink-cover';
      cover.style.left = `${(100 * x) / kCols}%`;
      cover.style.top = `${(100 * y) / kRows}%`;
      cover.style.width = `${(100 * width) / kCols}%`;
      cover.style.height = `${100 / kRows}%`;
      cover.style.background = background;
      return cover;
    }));
  });
}
