// Sizes the introduction's stand-in text (index.html) as the board it stands in for will be,
// before the first paint: the key pad's room on a touch screen, where the pad shows from the
// start (keypad-layout.js), then the terminal's font size, cell width and row height in the
// space left (fit.js), as CSS properties that page.css's stand-in reads. A classic script in
// the page's head, which every browser runs before it paints; the build makes it a file of its
// own. Once the text is on screen, it asks for what the game needs besides the page's own
// files (first-paint.js); a screen reader hears that the game loads only if it still does a
// moment later (the stand-in goes once the game draws, and a quick load says nothing).
import {afterFirstPaint} from './first-paint.js';
import {boardAt, boardFontFor} from './fit.js';
import {reserveRoom} from './keypad-layout.js';

// How long a load may take before a screen reader is told of it.
const kLoadingSaidAfter = 1000;

// The board's space: the window less the footer, and less the key pad where it shows at once.
const room = reserveRoom();
const size = boardFontFor(room.width, room.height);
const board = boardAt(size);
const style = document.documentElement.style;
style.setProperty('--board-font', `${size}px`);
style.setProperty('--board-cell-width', `${board.cellWidth}px`);
style.setProperty('--board-cell-height', `${board.cellHeight}px`);

// The WebAssembly and emscripten's runtime, under way as soon as the stand-in is on screen: on
// a slow link that is long before the page's own script arrives and asks for them itself
// (program-file.js), and its requests then take these.
afterFirstPaint(() => {
  for (const [href, as] of [['quenthar.wasm', 'fetch'], ['quenthar.js', 'script']]) {
    const link = document.createElement('link');
    link.rel = 'preload';
    link.href = href;
    link.as = as;
    // As fetch() asks for it, so that its request takes this one.
    if (as === 'fetch') link.crossOrigin = 'anonymous';
    document.head.append(link);
  }
});

setTimeout(() => {
  const status = document.querySelector('#loading .loading-status');
  if (status) status.textContent = 'Loading the game…';
}, kLoadingSaidAfter);
