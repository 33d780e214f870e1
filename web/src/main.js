// The page around the game: the board (an 80 x 25 xterm.js terminal as large as the window
// allows) with the program on it, and what the page adds as a web app: the keyboard kept for
// the game, the rules, a screen reader's rendering, the key pad, the screen flash, blinking
// text, and offline play with updates between games. The build bundles this module, the ones
// it imports and xterm.js into one script, and their styles into one stylesheet.
import {compiledProgram, programRuntime} from './program-file.js';
import '@xterm/xterm/css/xterm.css';
import './page.css';
import {attachBlinkCovers} from './blink.js';
import {createBoard, openBoard, screenReaderMode} from './board.js';
import {attachDeviceKeyboard} from './device-keyboard.js';
import {afterFirstPaint} from './first-paint.js';
import {attachKeyboard, holdKeyboard} from './focus.js';
import {GameState} from './game-state.js';
import {attachKeypad} from './keypad.js';
import {createProgram} from './program.js';
import {readsLine} from './prompt.js';
import {attachReader} from './reader.js';
import {attachReverseScreen} from './reverse-screen.js';
import {attachRules} from './rules.js';
import {watchForUpdates} from './update.js';

// Runs `steps` one task each, in order: the page's start-up work in pieces short enough that a
// key, a tap or a frame never waits long behind it. A step that returns a promise holds the
// next until it settles. In a hidden tab, whose timers the browser slows to one a second, all
// at once.
function inTasks(/** @type {(() => void | Promise<void>)[]} */ steps) {
  const [step, ...rest] = steps;
  if (!step) return;
  const next = () => {
    if (document.hidden) inTasks(rest);
    else setTimeout(() => inTasks(rest));
  };
  const waiting = step();
  if (waiting) waiting.then(next);
  else next();
}

function startPage() {
  const board = /** @type {HTMLElement} */ (document.getElementById('board'));
  const gameState = new GameState();
  /** @type {import('@xterm/xterm').Terminal} */
  let term;
  /** @type {{start: () => void}} */
  let program;
  /** @type {import('./reader.js').Reader} */
  let reader;
  // The terminal stays out of sight until the key pad has taken its room: it would move on
  // screen meanwhile (the stand-in text covers its place).
  board.classList.add('board-opening');
  inTasks([
    () => { term = createBoard(board); },
    () => openBoard(term, board),
    () => screenReaderMode(term),
    () => {
      const {focusGame} = attachKeyboard(term, gameState);
      reader = attachReader(term);
      attachRules({focusGame, gameState, reader});
    },
    // Emscripten's runtime comes after the first paint (program-file.js): it is in before the
    // program is made (without it, start() finds no createQuenthar).
    () => programRuntime.catch(() => {}),
    () => {
      const reverseScreen = attachReverseScreen(term, board);  // the screen flash
      attachBlinkCovers(term);
      // The game's own title request ("Quenthar") names the page while it plays.
      term.onTitleChange((title) => { if (title) document.title = title; });
      // The introduction's text in index.html stands in for the board until the game first
      // draws. Offline play and updates come then too: installing, the service worker
      // downloads the page's files, which on a slow link would compete with the page's own
      // first download.
      const drawn = term.onWriteParsed(() => {
        drawn.dispose();
        document.getElementById('loading')?.remove();
        watchForUpdates(gameState);
      });
      // The name of each screen the program shows, once the terminal shows it: the page knows
      // the screen by it, never by its texts or colours.
      const onScreen = (/** @type {string} */ name) => {
        board.dataset.screen = name;
        gameState.screenShown(name);
        reader.screenShown(name);
      };
      // A new game: no screen flash left over, and nothing read of the last game is known.
      const onStart = () => {
        reverseScreen.reset();
        reader.forget();
      };
      program = createProgram({term, board, gameState, onStart, onScreen});
    },
    // The key pad for touch screens types through the terminal, after what the device's
    // keyboard is still composing; the board's space, which the terminal's font follows, is
    // what the pad leaves.
    () => {
      attachKeypad(term, attachDeviceKeyboard(term, {readsLine: () => readsLine(board)}));
      board.classList.remove('board-opening');
    },
    () => {
      program.start();
      // For the browser tests and the benchmark: the terminal whose buffer they read, once the
      // program takes keys (its first output comes tasks later).
      window.quentharTerminal = term;
    },
  ]);
}

compiledProgram.catch(() => {});  // a failed download is told when a game starts (program.js)
programRuntime.catch(() => {});
// The keyboard is the game's from the start, before the page has loaded (focus.js).
holdKeyboard(/** @type {HTMLElement} */ (document.getElementById('board')));
// After the first paint is on screen, so that the introduction's text in index.html shows
// before the terminal's start-up work, even where every file is at hand at once: otherwise the
// game's first drawing could take the text away before it was ever shown.
afterFirstPaint(startPage);
