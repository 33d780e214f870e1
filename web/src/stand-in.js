// Sizes the introduction's stand-in text (index.html) as the board it stands in for will be,
// before the first paint: the key pad's room on a touch screen, where the pad shows from the
// start (keypad-layout.js), then the terminal's font size, cell width and row height in the
// space left (fit.js), as CSS properties that page.css's stand-in reads. A classic script in
// the page's head, which every browser runs before it paints; the build makes it a file of its
// own.
import {boardAt, boardFontFor} from './fit.js';
import {reserveRoom} from './keypad-layout.js';

// The board's space: the window less the footer, and less the key pad where it shows at once.
const room = reserveRoom();
const size = boardFontFor(room.width, room.height);
const board = boardAt(size);
const style = document.documentElement.style;
style.setProperty('--board-font', `${size}px`);
style.setProperty('--board-cell-width', `${board.cellWidth}px`);
style.setProperty('--board-cell-height', `${board.cellHeight}px`);
