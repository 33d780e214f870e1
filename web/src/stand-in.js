// Sizes the introduction's stand-in text (index.html) as the board it stands in for will be,
// before the first paint: the terminal's font size, cell width and row height in the window's
// space (fit.js), as CSS properties that page.css's stand-in reads. A classic script in the
// page's head, which every browser runs before it paints; the build makes it a file of its own.
import {boardAt, boardFontFor, kFooterHeight} from './fit.js';

const size = boardFontFor(window.innerWidth, window.innerHeight - kFooterHeight);
const board = boardAt(size);
const style = document.documentElement.style;
style.setProperty('--board-font', `${size}px`);
style.setProperty('--board-cell-width', `${board.cellWidth}px`);
style.setProperty('--board-cell-height', `${board.cellHeight}px`);
